#include "records/result_text.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

namespace velmo::records {
namespace {

TEST(ResultText, StartsEmptyAndWriteReplacesTheWholeContent) {
    ResultText result;
    EXPECT_TRUE(result.Empty());
    result.Write("ERROR: Unable to load the 'Profile' page.");
    // This text is shorter than the first, so a tail left over from that one would show.
    result.Write("An error occurred.");
    EXPECT_EQ(result.Utf8(), "An error occurred.");
    EXPECT_EQ(std::wstring(result.Wide()), L"An error occurred.");
}

constexpr char kFlag[] = "\xf0\x9f\x8f\x81";

TEST(ResultText, KeepsNonAsciiTextAndCutsOnlyWholeCharacters) {
    ResultText result;
    result.Write(std::string("Caf\xc3\xa9 ") + kFlag);
    EXPECT_EQ(result.Utf8(), std::string("Caf\xc3\xa9 ") + kFlag);

    // One place is left for the flag, which Windows' 16-bit text holds as two
    // halves: the whole pair goes, never its first half alone.
    const std::string head(kResultTextLength - 2, 'x');
    result.Write(head + kFlag);
    if (sizeof(wchar_t) == 2) {
        EXPECT_EQ(result.Utf8(), head);
        EXPECT_EQ(std::wcslen(result.Wide()), head.size());
    } else {
        EXPECT_EQ(result.Utf8(), head + kFlag);
    }

    const std::string long_text(600, 'x');
    result.Write(long_text);
    EXPECT_EQ(result.Utf8(), std::string(kResultTextLength - 1, 'x'));
}

TEST(ResultText, AMalformedByteBecomesOneReplacementCharacterAndSwallowsNothing) {
    const struct {
        const char* what;
        std::string written;
        std::string kept;
    } cases[] = {
        {"a stray byte", "a\xffz", "a\xef\xbf\xbdz"},
        {"a continuation byte alone", "a\x80z", "a\xef\xbf\xbdz"},
        {"a lead byte without its continuation", "a\xc3z", "a\xef\xbf\xbdz"},
        {"a lead byte at the end", "a\xc3", "a\xef\xbf\xbd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResultText result;
        result.Write(c.written);
        EXPECT_EQ(result.Utf8(), c.kept);
    }
}

}  // namespace
}  // namespace velmo::records

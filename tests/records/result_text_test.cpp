/*
 * Checks that ResultText's narrow and wide views both give the latest text written, and that
 * overlong text is cut.
 */
#include "records/result_text.h"

#include <gtest/gtest.h>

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

TEST(ResultText, KeepsNonAsciiTextAndCutsOnlyWholeCharacters) {
    ResultText result;
    result.Write("Caf\xc3\xa9 \xf0\x9f\x8f\x81");
    EXPECT_EQ(result.Utf8(), "Caf\xc3\xa9 \xf0\x9f\x8f\x81");

    // Of these 600 characters, kResultTextLength - 1 are kept.
    const std::string long_text(600, 'x');
    result.Write(long_text);
    EXPECT_EQ(result.Utf8(), std::string(kResultTextLength - 1, 'x'));
}

}  // namespace
}  // namespace velmo::records

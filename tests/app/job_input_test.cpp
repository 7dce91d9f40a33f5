/*
 * Checks how typed text becomes UTF-8 bytes in a fixed field of 51: up to 49 bytes are stored
 * whole, and 50 or more are refused, leaving the field empty. The limit counts encoded bytes, not
 * typed characters. In both outcomes the rest of the field must be zeroed, so nothing of its
 * earlier content stays behind.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "app/job_input.h"

namespace velmo::test {
namespace {

struct CredentialCase {
    const char* name;
    std::wstring typed;
    // What the field holds after the call; empty when refused.
    std::string stored;
    bool accepted;
};

// Joins count copies of a text. The string constructor that repeats a single element cannot do
// this for a character that takes two bytes.
template <class Text>
Text Repeated(const Text& text, int count) {
    Text result;
    for (int i = 0; i < count; ++i) {
        result += text;
    }
    return result;
}

class StoreCredentialTest : public testing::TestWithParam<CredentialCase> {};

TEST_P(StoreCredentialTest, StoresTheWholeTextOrRefusesIt) {
    std::array<char, 51> field;
    // Marks each byte, so that one the call leaves untouched shows up in the loop below.
    field.fill('#');
    EXPECT_EQ(app::StoreCredential(GetParam().typed, field), GetParam().accepted);
    EXPECT_EQ(std::string(field.data()), GetParam().stored);
    for (std::size_t i = GetParam().stored.size(); i < field.size(); ++i) {
        EXPECT_EQ(field[i], '\0') << i;
    }
}

// The multi-byte rows meet the limit from both sides: 24 * 2 + 1 = 49 bytes fit and 25 * 2 = 50 do
// not; 45 + 4 = 49 fit and 46 + 4 = 50 do not. A character is never cut to make the text fit.
INSTANTIATE_TEST_SUITE_P(
    Texts, StoreCredentialTest,
    testing::Values(CredentialCase{"empty", L"", "", true}, CredentialCase{"ascii", L"player.one", "player.one", true},
                    CredentialCase{"49 bytes whole", std::wstring(49, L'a'), std::string(49, 'a'), true},
                    CredentialCase{"50 bytes refused", std::wstring(50, L'a'), "", false},
                    CredentialCase{"two-byte characters", L"\u00e9t\u00e9", "\xc3\xa9t\xc3\xa9", true},
                    CredentialCase{"49 bytes of two-byte characters", Repeated<std::wstring>(L"\u00e9", 24) + L"a",
                                   Repeated<std::string>("\xc3\xa9", 24) + "a", true},
                    CredentialCase{"25 two-byte characters refused", Repeated<std::wstring>(L"\u00e9", 25), "", false},
                    CredentialCase{"four-byte character within the limit", std::wstring(45, L'b') + L"\U0001F600",
                                   std::string(45, 'b') + "\xf0\x9f\x98\x80", true},
                    CredentialCase{"four-byte character past the limit refused", std::wstring(46, L'b') + L"\U0001F600",
                                   "", false}),
    [](const testing::TestParamInfo<CredentialCase>& info) {
        // GoogleTest takes just letters, digits and underscores in these names, so "49 bytes
        // whole" becomes "49_bytes_whole". Names must still differ after that change. The cast
        // matters because isalnum is undefined for negative values.
        std::string name = info.param.name;
        for (char& c : name) {
            c = isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

}  // namespace
}  // namespace velmo::test

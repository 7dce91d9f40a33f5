#include <gtest/gtest.h>

#include <array>
#include <string>

#include "app/job_input.h"

namespace velmo::test {
namespace {

struct CredentialCase {
    const char* name;
    std::wstring typed;
    std::string stored;
};

class StoreCredentialTest : public testing::TestWithParam<CredentialCase> {};

TEST_P(StoreCredentialTest, FitsTheTextIntoTheTerminatedField) {
    std::array<char, 51> field;
    field.fill('#');
    app::StoreCredential(GetParam().typed, field);
    EXPECT_EQ(std::string(field.data()), GetParam().stored);
    for (std::size_t i = GetParam().stored.size(); i < field.size(); ++i) {
        EXPECT_EQ(field[i], '\0') << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, StoreCredentialTest,
                         testing::Values(CredentialCase{"empty", L"", ""},
                                         CredentialCase{"ascii", L"player.one", "player.one"},
                                         CredentialCase{"49 bytes whole", std::wstring(49, L'a'), std::string(49, 'a')},
                                         CredentialCase{"50 bytes cut", std::wstring(50, L'a'), std::string(49, 'a')},
                                         CredentialCase{"two-byte characters", L"\u00e9t\u00e9", "\xc3\xa9t\xc3\xa9"},
                                         CredentialCase{"never half a character", std::wstring(25, L'\u00e9'),
                                                        [] {
                                                            std::string s;
                                                            for (int i = 0; i < 24; ++i) {
                                                                s += "\xc3\xa9";
                                                            }
                                                            return s;
                                                        }()},
                                         CredentialCase{"four-byte character left out",
                                                        std::wstring(46, L'b') + L"\U0001F600", std::string(46, 'b')}),
                         [](const testing::TestParamInfo<CredentialCase>& info) {
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 c = isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace velmo::test

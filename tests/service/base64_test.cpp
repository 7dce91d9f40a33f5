/*
 * Checks Base64Encode on inputs of zero to six bytes, covering each padding length and bytes above
 * 0x7F.
 */
#include "service/base64.h"

#include <gtest/gtest.h>

namespace velmo::service {
namespace {

struct Base64Case {
    std::string_view input;
    std::string_view encoded;
};

TEST(Base64Encode, MatchesRfc4648) {
    // The bytes fb ff split into the values 62, 63 and 60, giving "+/8" and one '='.
    const Base64Case cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xfb\xff", "+/8="},
        {"\xc3\xa9t\xc3\xa9", "w6l0w6k="},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Base64Encode(c.input), c.encoded) << "input of " << c.input.size() << " bytes";
    }
}

}  // namespace
}  // namespace velmo::service

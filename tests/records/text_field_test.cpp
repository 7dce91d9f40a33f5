/*
 * Checks the pair of functions that move text into and out of fixed char fields. CopyField must
 * cut at a UTF-8 character boundary and still terminate the field, while FieldText must stop at a
 * terminator or, without one, at the array's end.
 */
#include "records/text_field.h"

#include <array>
#include <string>

#include <gtest/gtest.h>

namespace velmo::records {
namespace {

struct CopyFieldCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    std::string text;
    std::string stored;
};

class CopyFieldTest : public testing::TestWithParam<CopyFieldCase> {};

// A field of 6 bytes keeps 5 and its terminator.
TEST_P(CopyFieldTest, StoresWhatFitsWithoutSplittingACharacter) {
    // The seventh byte lies outside the span handed over, and the '#' filling exposes any byte
    // written there or a terminator left out.
    std::array<char, 7> field;
    field.fill('#');
    CopyField(std::span(field).first(6), GetParam().text);
    EXPECT_EQ(std::string(field.data()), GetParam().stored);
    EXPECT_EQ(field[5], '\0');
    EXPECT_EQ(field[6], '#') << "wrote beyond the field";
}

// "abcd" plus a two-byte character makes 6 bytes, so the whole character goes and "abcd" stays. In
// the stray case the cut falls before a continuation byte, yet 'e' is complete and must stay.
INSTANTIATE_TEST_SUITE_P(Cases, CopyFieldTest,
                         testing::Values(CopyFieldCase{"Short", "abc", "abc"}, CopyFieldCase{"Exact", "abcde", "abcde"},
                                         CopyFieldCase{"Long", "abcdefgh", "abcde"}, CopyFieldCase{"Empty", "", ""},
                                         // "ø" is two bytes, "€" three and "𝄞" four.
                                         CopyFieldCase{"TwoByteFitsWhole", "abc\xC3\xB8x", "abc\xC3\xB8"},
                                         CopyFieldCase{"TwoByteAcrossTheLimit", "abcd\xC3\xB8", "abcd"},
                                         CopyFieldCase{"ThreeByteAcrossTheLimit", "abc\xE2\x82\xAC", "abc"},
                                         CopyFieldCase{"ThreeByteAfterTheLimit", "ab\xE2\x82\xAC!", "ab\xE2\x82\xAC"},
                                         CopyFieldCase{"FourByteAcrossTheLimit", "ab\xF0\x9D\x84\x9E", "ab"},
                                         CopyFieldCase{"StrayContinuationBytes", "abcde\x80\x80", "abcde"}),
                         [](const testing::TestParamInfo<CopyFieldCase>& info) { return info.param.name; });

TEST(CopyFieldTest, KeepsFiftyBytesOfALongTextInAFieldOf51) {
    char field[51];
    CopyField(field, std::string(60, 'n'));
    EXPECT_EQ(std::string(field), std::string(50, 'n'));
}

TEST(FieldTextTest, EndsAtTheTerminatorOrTheFieldsEnd) {
    const char terminated[6] = {'a', 'b', '\0', 'x', 'y', '\0'};
    // With no terminator here, only the array's length can end the read.
    const char full[3] = {'a', 'b', 'c'};
    EXPECT_EQ(FieldText(terminated), "ab");
    EXPECT_EQ(FieldText(full), "abc");
}

}  // namespace
}  // namespace velmo::records

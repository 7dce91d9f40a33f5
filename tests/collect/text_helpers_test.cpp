/*
 * Pins down the small text parsers used on page content: finding a marker or digit, reading a
 * number from a cut of limited width, taking the letters after a marker and reading a salary. The
 * tables separate input that yields a fallback value, such as 0 or an empty string, from input
 * that throws StepFailure and so fails the attempt. Changing a parser from one kind to the other
 * changes whether a step is retried.
 */
#include "collect/text_helpers.h"

#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "collect/staff_and_facilities.h"
#include "collect/step_failure.h"

namespace velmo::collect {
namespace {

TEST(FindMarkerTest, FindsTheFirstCaseSensitiveOccurrenceFromThePosition) {
    EXPECT_EQ(FindMarker("a Race b Race", "Race"), 2u);
    // A start at 3 is already past the R at index 2, so the second Race, at index 9, is found.
    EXPECT_EQ(FindMarker("a Race b Race", "Race", 3), 9u);
    EXPECT_EQ(FindMarker("a race", "Race"), std::nullopt);
}

TEST(FirstDigitTest, FindsTheFirstDigitFromThePosition) {
    EXPECT_EQ(FirstDigit("Q1 23"), 1u);
    // The result is an index into the whole text, not relative to the start and not the digit's
    // value: the 2 stands at index 3.
    EXPECT_EQ(FirstDigit("Q1 23", 2), 3u);
    EXPECT_EQ(FirstDigit("none"), std::nullopt);
}

// At most width characters of text are cut out, starting at from, and the number is read from that
// cut.
struct ReadNumberCase {
    const char* text;
    std::size_t from;
    std::size_t width;
    std::int32_t expected;
};

class ReadNumberTest : public testing::TestWithParam<ReadNumberCase> {};

TEST_P(ReadNumberTest, ConvertsTheLeadingNumberOfTheCut) {
    const ReadNumberCase& c = GetParam();
    EXPECT_EQ(ReadNumber(c.text, c.from, c.width), c.expected);
}

// The width applies before conversion: "1000" cut to 3 gives 100. Leading blanks and a sign count
// towards it. No number, or a start past the end as with "42" from 5, gives 0. Values outside the
// 32-bit range stop at its ends, so 9876543210 becomes 2147483647. The lowest value is written as
// -2147483647 - 1 because 2147483648 does not fit an int.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadNumberTest,
    testing::Values(ReadNumberCase{"12a", 0, 3, 12}, ReadNumberCase{"abc", 0, 3, 0}, ReadNumberCase{"1000", 0, 3, 100},
                    ReadNumberCase{"100%", 0, 3, 100}, ReadNumberCase{"  7x", 0, 3, 7}, ReadNumberCase{" -4", 0, 3, -4},
                    ReadNumberCase{"+9", 0, 3, 9}, ReadNumberCase{"-", 0, 3, 0}, ReadNumberCase{"x 42", 2, 3, 42},
                    ReadNumberCase{"42", 5, 3, 0}, ReadNumberCase{"1234567890123", 0, 10, 1234567890},
                    ReadNumberCase{"9876543210123", 0, 10, 2147483647},
                    ReadNumberCase{"-9876543210", 0, 11, -2147483647 - 1}, ReadNumberCase{"", 0, 3, 0}));

struct NumberAfterCase {
    const char* text;
    const char* marker;
    std::size_t width;
    std::optional<std::int32_t> expected;  // nullopt: the attempt fails
};

class FirstNumberAfterTest : public testing::TestWithParam<NumberAfterCase> {};

TEST_P(FirstNumberAfterTest, ReadsTheFirstNumberAfterTheMarkerOrFails) {
    const NumberAfterCase& c = GetParam();
    if (c.expected) {
        EXPECT_EQ(FirstNumberAfter(c.text, c.marker, c.width), *c.expected);
    } else {
        EXPECT_THROW(FirstNumberAfter(c.text, c.marker, c.width), StepFailure);
    }
}

// Digits before the marker do not count, so "99/profile/" fails, while other characters between
// marker and number are skipped, as in "profile/x/y/42z". The width starts at the first digit:
// 1234567890123 is cut to 1234567890.
INSTANTIATE_TEST_SUITE_P(Cases, FirstNumberAfterTest,
                         testing::Values(NumberAfterCase{"https://site/profile/12345", "profile", 10, 12345},
                                         NumberAfterCase{"/team/77", "profile", 10, std::nullopt},
                                         NumberAfterCase{"99/profile/", "profile", 10, std::nullopt},
                                         NumberAfterCase{"profile/x/y/42z", "profile", 10, 42},
                                         NumberAfterCase{"profile/1234567890123", "profile", 10, 1234567890},
                                         NumberAfterCase{"profile/9999999999999", "profile", 10, 2147483647},
                                         NumberAfterCase{"driver/4455", "driver/", 10, 4455}));

struct LettersCase {
    const char* text;
    std::optional<std::string> expected;
};

class LettersAfterTest : public testing::TestWithParam<LettersCase> {};

TEST_P(LettersAfterTest, TakesTheLettersRightAfterTheMarker) {
    const LettersCase& c = GetParam();
    if (c.expected) {
        EXPECT_EQ(LettersAfter(c.text, "icon/flags/"), *c.expected);
    } else {
        EXPECT_THROW(LettersAfter(c.text, "icon/flags/"), StepFailure);
    }
}

// A marker with no letters behind it gives an empty string; a missing marker is what throws.
INSTANTIATE_TEST_SUITE_P(Cases, LettersAfterTest,
                         testing::Values(LettersCase{"url(/icon/flags/GB.svg)", "GB"},
                                         LettersCase{"icon/flags/ENGLAND", "ENGLAND"},
                                         LettersCase{"icon/flags/.svg", ""}, LettersCase{"icon/flags/", ""},
                                         LettersCase{"url(/img/GB.svg)", std::nullopt}));

TEST(LettersAfterTest, KeepsAtMost255Letters) {
    EXPECT_EQ(LettersAfter("icon/flags/" + std::string(300, 'x'), "icon/flags/"), std::string(255, 'x'));
}

struct SalaryCase {
    const char* text;
    double millions;
};

class SalaryTest : public testing::TestWithParam<SalaryCase> {};

TEST_P(SalaryTest, ReadsTheAmountInMillions) {
    EXPECT_DOUBLE_EQ(ReadSalaryMillions(GetParam().text), GetParam().millions);
}

// Dots are dropped as thousands separators, and a comma or blank ends the number: "$1.250.000" is
// 1250000, or 1.25 million, but "12,5" is just 12. The amount stops at 2147483647 before it is
// divided, hence 2147.483647.
INSTANTIATE_TEST_SUITE_P(Cases, SalaryTest,
                         testing::Values(SalaryCase{"$1.250.000", 1.25}, SalaryCase{"980.500", 0.9805},
                                         SalaryCase{"12,5", 0.000012}, SalaryCase{"1 000", 0.000001},
                                         SalaryCase{"$ 0.312.500 per season", 0.3125},
                                         SalaryCase{"99.999.999.999", 2147.483647}));

TEST(SalaryTest, AnAmountWithoutDigitsFailsTheAttempt) { EXPECT_THROW(ReadSalaryMillions("n/a"), StepFailure); }

TEST(SalaryTest, DigitsBeyondThe255thArePassedOver) {
    // The 254 zeros and the 1 make 255 digits, so the 2 is dropped and the amount is 1, not 12.
    EXPECT_DOUBLE_EQ(ReadSalaryMillions(std::string(254, '0') + "12"), 0.000001);
}

}  // namespace
}  // namespace velmo::collect

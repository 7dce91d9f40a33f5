#include "schedule/local_time.h"

#include <gtest/gtest.h>

namespace velmo::schedule {
namespace {

TEST(LocalTimeTest, IsoTextCarriesTheOffsetAndReadsBack) {
    const std::pair<LocalTime, const char*> cases[] = {
        {LocalTime{2027, 1, 4, 18, 30, 5, 60}, "2027-01-04T18:30:05+01:00"},
        {LocalTime{2025, 12, 31, 23, 59, 59, 0}, "2025-12-31T23:59:59+00:00"},
        {LocalTime{2024, 2, 29, 0, 0, 0, -210}, "2024-02-29T00:00:00-03:30"},
        {LocalTime{2026, 7, 1, 6, 7, 8, 345}, "2026-07-01T06:07:08+05:45"},
    };
    for (const auto& [time, text] : cases) {
        EXPECT_EQ(IsoLocalTime(time), text);
        EXPECT_EQ(ParseIsoLocalTime(text), time) << text;
    }
}

TEST(LocalTimeTest, ReadsNoOtherText) {
    for (const char* text :
         {"", "2027-01-04T18:30:05", "2027-01-04T18:30:05Z", "2027-01-04 18:30:05+01:00", "2027-02-30T18:30:05+01:00",
          "2025-02-29T18:30:05+01:00", "2027-13-04T18:30:05+01:00", "2027-01-04T24:00:00+01:00",
          "2027-01-04T18:60:05+01:00", "2027-01-04T18:30:05+15:00", "2027-01-04T18:30:05+0100",
          "2027-01-04T18:30:05+01:00 ", "2027-1-04T18:30:05+01:00", "2027-01-04T18:30:5x+01:00"}) {
        EXPECT_EQ(ParseIsoLocalTime(text), std::nullopt) << text;
    }
}

TEST(LocalTimeTest, NamesTheWeekdayFromMonday) {
    const std::pair<LocalTime, int> cases[] = {
        {LocalTime{2027, 1, 4}, 0},   // a Monday
        {LocalTime{2025, 1, 4}, 5},   // a Saturday
        {LocalTime{2024, 2, 29}, 3},  // a Thursday
        {LocalTime{2027, 1, 3}, 6},   // a Sunday
    };
    for (const auto& [time, weekday] : cases) {
        EXPECT_EQ(WeekdayOf(time), weekday) << IsoLocalTime(time);
    }
}

}  // namespace
}  // namespace velmo::schedule

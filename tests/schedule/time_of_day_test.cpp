#include "schedule/time_of_day.h"

#include <gtest/gtest.h>

namespace velmo::schedule {
namespace {

struct TimeCase {
    const char* text;
    std::optional<TimeOfDay> time;
};

TEST(TimeOfDayTest, ReadsTheTwentyFourHourClockAndNothingElse) {
    const TimeCase cases[] = {
        {"18:30", TimeOfDay{18, 30}}, {"7:05", TimeOfDay{7, 5}}, {"07:05", TimeOfDay{7, 5}}, {"0:00", TimeOfDay{0, 0}},
        {"23:59", TimeOfDay{23, 59}}, {"25:00", std::nullopt},   {"24:00", std::nullopt},    {"18:60", std::nullopt},
        {"7.30", std::nullopt},       {"7h30", std::nullopt},    {"18:5", std::nullopt},     {"1830", std::nullopt},
        {"123:00", std::nullopt},     {":30", std::nullopt},     {"", std::nullopt},         {" 18:30", std::nullopt},
        {"18:30 ", std::nullopt},     {"+8:30", std::nullopt},   {"-1:00", std::nullopt},    {"6:30 pm", std::nullopt},
    };
    for (const TimeCase& c : cases) {
        EXPECT_EQ(ParseTimeOfDay(c.text), c.time) << '"' << c.text << '"';
    }
}

TEST(TimeOfDayTest, ItsTextHasTwoDigitsEachAndReadsBack) {
    for (const TimeOfDay time : {TimeOfDay{7, 5}, TimeOfDay{0, 0}, TimeOfDay{18, 30}, TimeOfDay{23, 59}}) {
        const std::string text = TimeOfDayText(time);
        EXPECT_EQ(text.size(), 5u) << text;
        EXPECT_EQ(ParseTimeOfDay(text), time) << text;
    }
    EXPECT_EQ(TimeOfDayText(TimeOfDay{7, 5}), "07:05");
}

}  // namespace
}  // namespace velmo::schedule

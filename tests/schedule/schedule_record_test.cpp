#include "schedule/schedule_record.h"

#include <gtest/gtest.h>

namespace velmo::schedule {
namespace {

constexpr bool X = true;
constexpr bool _ = false;

struct RecordCase {
    const char* text;
    std::optional<Schedule> schedule;
};

TEST(ScheduleRecordTest, ReadsWhatItWritesAndTakesAnythingElseForOff) {
    const RecordCase cases[] = {
        {"Mon Thu 18:30 logon", Schedule{{X, _, _, X, _, _, _}, {18, 30}, true}},
        {"Mon Tue Wed Thu Fri Sat Sun 00:00", Schedule{{X, X, X, X, X, X, X}, {0, 0}, false}},
        {"Sun 7:05", Schedule{{_, _, _, _, _, _, X}, {7, 5}, false}},
        {"18:30 logon", Schedule{{}, {18, 30}, true}},
        {"", std::nullopt},
        {"18:30", std::nullopt},
        {"Mon", std::nullopt},
        {"Mon logon", std::nullopt},
        {"Thu Mon 18:30", std::nullopt},
        {"Mon Mon 18:30", std::nullopt},
        {"mon 18:30", std::nullopt},
        {"Monday 18:30", std::nullopt},
        {"Mon 25:00", std::nullopt},
        {"Mon 7.30", std::nullopt},
        {"Mon  18:30", std::nullopt},
        {" Mon 18:30", std::nullopt},
        {"Mon 18:30 ", std::nullopt},
        {"Mon\t18:30", std::nullopt},
        {"Mon 18:30 logon logon", std::nullopt},
        {"Mon 18:30 Tue", std::nullopt},
        {"Mon 18:30 Logon", std::nullopt},
        {"logon 18:30", std::nullopt},
    };
    for (const RecordCase& c : cases) {
        EXPECT_EQ(ParseScheduleRecord(c.text), c.schedule) << '"' << c.text << '"';
    }
}

TEST(ScheduleRecordTest, WritesTheDaysInWeekOrderThenTheTimeThenLogon) {
    const std::pair<Schedule, const char*> cases[] = {
        {Schedule{{X, _, _, X, _, _, _}, {18, 30}, true}, "Mon Thu 18:30 logon"},
        {Schedule{{_, _, _, _, _, X, X}, {7, 5}, false}, "Sat Sun 07:05"},
        {Schedule{{}, {9, 0}, true}, "09:00 logon"},
    };
    for (const auto& [schedule, text] : cases) {
        EXPECT_EQ(ScheduleRecord(schedule), text);
        EXPECT_EQ(ParseScheduleRecord(ScheduleRecord(schedule)), schedule) << text;
    }
}

}  // namespace
}  // namespace velmo::schedule

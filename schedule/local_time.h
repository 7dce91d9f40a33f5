#pragma once

#include <optional>
#include <string>
#include <string_view>

// A moment on the computer's local clock with its distance from UTC, as the
// history records it and the task's first start is placed.
namespace velmo::schedule {

struct LocalTime {
    int year = 2000;
    int month = 1;               // 1 to 12
    int day = 1;                 // 1 to 31
    int hour = 0;                // 0 to 23
    int minute = 0;              // 0 to 59
    int second = 0;              // 0 to 59
    int utc_offset_minutes = 0;  // east of UTC positive: +60 for "+01:00"
    bool operator==(const LocalTime&) const = default;
};

// Now (local_time_win32.cpp, local_time_posix.cpp). Everything else takes
// the time as an argument, so that tests choose it.
LocalTime CurrentLocalTime();

// 0 for Monday to 6 for Sunday.
int WeekdayOf(const LocalTime& time);

// ISO 8601 with the offset: "2027-01-04T18:30:05+01:00".
std::string IsoLocalTime(const LocalTime& time);

// Reads exactly what IsoLocalTime writes, a real calendar date included;
// nothing for anything else.
std::optional<LocalTime> ParseIsoLocalTime(std::string_view text);

}  // namespace velmo::schedule

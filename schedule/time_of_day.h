#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmo::schedule {

// A time on the 24-hour clock, read as the computer's local time.
struct TimeOfDay {
    int hour = 0;    // 0 to 23
    int minute = 0;  // 0 to 59
    bool operator==(const TimeOfDay&) const = default;
};

// "H:MM" or "HH:MM" on the 24-hour clock, as the player types it; nothing
// for any other text ("25:00", "7.30", "18:5", " 18:30").
std::optional<TimeOfDay> ParseTimeOfDay(std::string_view text);

// "HH:MM", which ParseTimeOfDay reads back.
std::string TimeOfDayText(TimeOfDay time);

}  // namespace velmo::schedule

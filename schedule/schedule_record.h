#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "schedule/time_of_day.h"

// The program's record of when the gadget data is updated on its own, and
// its text as the registry keeps it: the chosen days as English three-letter
// names in week order, then the time, then "logon" when a sign-in to Windows
// also starts it, separated by single spaces ("Mon Thu 18:30 logon").
namespace velmo::schedule {

inline constexpr std::array<std::string_view, 7> kDayNames = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

struct Schedule {
    std::array<bool, 7> days{};  // Monday first, as kDayNames
    TimeOfDay time;
    bool at_logon = false;
    bool operator==(const Schedule&) const = default;
};

// True when at least one day is chosen; the time counts only then.
bool ChoosesADay(const Schedule& schedule);

// False for a schedule that would never start: no day and no sign-in.
bool EverStarts(const Schedule& schedule);

// The record's text; only for a schedule that ever starts.
std::string ScheduleRecord(const Schedule& schedule);

// Nothing, meaning off, for any text ScheduleRecord would not write: an
// unknown or repeated day, days out of week order, no time or a time that
// does not read, anything after "logon", doubled or outer spaces, or
// neither a day nor "logon".
std::optional<Schedule> ParseScheduleRecord(std::string_view text);

}  // namespace velmo::schedule

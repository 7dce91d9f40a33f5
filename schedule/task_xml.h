#pragma once

#include <string>
#include <string_view>

#include "schedule/local_time.h"
#include "schedule/schedule_record.h"

// The Task Scheduler task that starts the program on its own: where it is
// registered, and its definition in the Task Scheduler schema (version 1.2).
namespace velmo::schedule {

// The task's folder, below Task Scheduler's root ("\VelmoAnalyzer").
std::string TaskFolder();

// The one argument the task starts the program with.
inline constexpr std::string_view kScheduledUpdateArgument = "--scheduled-update";

// One task per user, named with the user's SID (S-1-5-21-...):
// "Gadgets update S-1-5-21-...".
std::string TaskName(std::string_view user_sid);

struct TaskOwner {
    std::string user_sid;  // the principal and the logon trigger's user
    std::string program;   // UTF-8, the full path of VelmoAnalyzer.exe
};

// The task's XML as UTF-8, without an XML declaration: the Windows side
// hands it over as UTF-16, and a declaration naming UTF-8 would then be
// false. Runs as the user with an interactive token (no password stored) and
// the least privilege; by week on the chosen days at the chosen local time,
// from the first such minute after `now`, so that registering never counts
// as a missed start; and two minutes after the user signs in when chosen.
// Only for a schedule that ever starts.
std::string TaskXml(const Schedule& schedule, const TaskOwner& owner, const LocalTime& now);

}  // namespace velmo::schedule

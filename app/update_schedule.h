#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "schedule/schedule_record.h"
#include "win/task_scheduler.h"

namespace velmo::app {

// Beside the remembered credentials: the schedule's record, absent when off.
inline constexpr wchar_t kScheduleValue[] = L"Schedule";

// Task Scheduler as the program reaches it; tests put a refusing one, or
// one whose task names another program, in its place.
struct TaskSchedulerCalls {
    std::function<win::TaskSchedulerAnswer(std::wstring_view folder, std::wstring_view name, std::wstring_view xml)>
        register_task = win::RegisterTaskXml;
    std::function<win::FoundTask(std::wstring_view folder, std::wstring_view name)> find_task = win::FindTask;
    std::function<win::TaskSchedulerAnswer(std::wstring_view folder, std::wstring_view name)> delete_task =
        win::DeleteTaskAndEmptyFolder;
};

// The schedule as the record holds it; nothing when it is off or does not
// read.
std::optional<schedule::Schedule> RecordedSchedule();

// The schedule as it stands: the record, and what the player must know of
// the task when Task Scheduler no longer has it as the record says.
struct ScheduleStanding {
    std::optional<schedule::Schedule> schedule;
    // Empty when the task is as the record says, or the schedule is off.
    std::wstring notice;
};
ScheduleStanding ReadScheduleStanding(const TaskSchedulerCalls& tasks);

// Registers this program's task for `schedule`, which ever starts, then
// writes the record. When Task Scheduler refuses, nothing changes and the
// answer is the message that says why.
std::optional<std::wstring> SaveSchedule(const schedule::Schedule& schedule, const TaskSchedulerCalls& tasks);

// Deletes the task, and its folder when empty, then the record; when Task
// Scheduler refuses, the record stays and the answer says why.
std::optional<std::wstring> TurnOffSchedule(const TaskSchedulerCalls& tasks);

}  // namespace velmo::app

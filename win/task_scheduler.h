#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

// Tasks of the current user in Task Scheduler, through its object model
// (ITaskService). Folders are paths below the root ("\VelmoAnalyzer"). Call
// on a thread inside a COM apartment (win::ComApartment).
namespace velmo::win {

// What Task Scheduler answered: S_OK, or its failure with the system's text
// for it, for a message that names the reason.
struct TaskSchedulerAnswer {
    HRESULT result = S_OK;
    std::wstring reason;  // empty on success
    bool Succeeded() const { return SUCCEEDED(result); }
};

struct FoundTask {
    TaskSchedulerAnswer answer;  // a missing task or folder is no failure
    bool exists = false;
    // The first action's program as registered; nothing when it cannot be
    // read (Wine keeps no actions), which is not the same as another path.
    std::optional<std::wstring> program;
};

// Registers the task's XML under the name in the folder, which is made when
// missing, replacing a task of that name: as the user the XML names, with an
// interactive token, no user name or password given, never elevated.
TaskSchedulerAnswer RegisterTaskXml(std::wstring_view folder, std::wstring_view name, std::wstring_view xml);

FoundTask FindTask(std::wstring_view folder, std::wstring_view name);

// Deletes the task, then the folder when nothing else is left in it. A task
// or folder already gone is no failure.
TaskSchedulerAnswer DeleteTaskAndEmptyFolder(std::wstring_view folder, std::wstring_view name);

}  // namespace velmo::win

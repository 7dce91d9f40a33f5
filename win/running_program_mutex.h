#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "win/handles.h"

namespace velmo::win {

// The names a running program holds the mutex `name` under: in its Windows
// session's namespace, and in the global one under the user's SID, where an
// installer in another session of the same user sees it too (a Task
// Scheduler task run whether the user is logged on or not) while another
// user's copy, which uses none of this user's files, is not taken for one.
std::vector<std::wstring> RunningProgramMutexNames(std::wstring_view name);

// Holds the mutex under each of those names for as long as it exists, so
// that others (an installer) can tell that the program runs. Every copy
// holds its own handles, so the names stay until the last copy has ended.
class RunningProgramMutex {
public:
    explicit RunningProgramMutex(std::wstring_view name);
    RunningProgramMutex(const RunningProgramMutex&) = delete;
    RunningProgramMutex& operator=(const RunningProgramMutex&) = delete;

private:
    std::vector<ScopedHandle> mutexes_;
};

}  // namespace velmo::win

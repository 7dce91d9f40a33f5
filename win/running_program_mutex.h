#pragma once

#include <string_view>
#include <vector>

#include "win/handles.h"

namespace velmo::win {

// Holds the mutex `name` for as long as this exists, so that others (an
// installer) can tell that the program runs: as Local\<name> in its Windows
// session, and as <space>\<name> in the user's private namespace `space`,
// which an installer in another of the user's sessions sees too (a Task
// Scheduler task run whether the user is logged on or not). Another user's
// copy, which uses none of this user's files, has a namespace of its own.
// Every copy holds its own handles, the namespace's too, so the names stay
// until the last copy has ended.
class RunningProgramMutex {
public:
    RunningProgramMutex(std::wstring_view space, std::wstring_view name);
    RunningProgramMutex(const RunningProgramMutex&) = delete;
    RunningProgramMutex& operator=(const RunningProgramMutex&) = delete;

private:
    PrivateNamespace space_;
    std::vector<ScopedHandle> mutexes_;
};

}  // namespace velmo::win

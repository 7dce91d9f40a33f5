#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "win/handles.h"

namespace velmo::win {

// A job that ends its processes when its last handle closes, which the
// system does for a program that crashes or is killed; empty where no job
// can be made.
ScopedHandle KillOnCloseJob();

struct ChildProcess {
    ScopedHandle process;
    ScopedHandle thread;
};

// Starts `program` without a window, inside `job` when there is one: it is
// created suspended and resumed only once in the job, so that every process
// it starts is in the job too. `startup` may name standard handles, which
// are then inherited. When nothing is started, GetLastError tells why.
std::optional<ChildProcess> StartInJob(HANDLE job, const std::wstring& program, const std::wstring& arguments,
                                       STARTUPINFOW& startup);

// What StartInJob creates processes with: CreateProcessW, unless a test has
// put a stand-in there to see where a refusal by Windows (an antivirus
// program's, a policy's) leads, which no test computer gives on its own.
using ProcessCreator = decltype(&CreateProcessW);
// Puts `creator` in place, or CreateProcessW for nullptr; the answer is the
// one it replaces.
ProcessCreator ReplaceProcessCreator(ProcessCreator creator);

}  // namespace velmo::win

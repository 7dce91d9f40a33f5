#pragma once

#include <windows.h>

#include <initializer_list>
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

// Starts `program` without a window, inside each of `jobs` that is not
// null, outermost first, each later one nested in the one before: it is
// created suspended and resumed only once in them, so that every process it
// starts is in them too. `startup` may name standard handles, which are then
// inherited. When nothing is started, GetLastError tells why.
std::optional<ChildProcess> StartInJob(std::initializer_list<HANDLE> jobs, const std::wstring& program,
                                       const std::wstring& arguments, STARTUPINFOW& startup);

// What StartInJob creates processes with: CreateProcessW, unless a test has
// put a stand-in there (see Replaceable).
using ProcessCreator = decltype(&CreateProcessW);
// Puts `creator` in place, or CreateProcessW for nullptr; the answer is the
// one it replaces.
ProcessCreator ReplaceProcessCreator(ProcessCreator creator);

}  // namespace velmo::win

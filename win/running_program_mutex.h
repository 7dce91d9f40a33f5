#pragma once

#include "win/handles.h"

namespace velmo::win {

// Holds the named mutex for as long as it exists, so that others (an
// installer) can tell that the program runs. Every copy holds its own
// handle, so the name stays until the last copy has ended.
class RunningProgramMutex {
public:
    explicit RunningProgramMutex(const wchar_t* name);
    RunningProgramMutex(const RunningProgramMutex&) = delete;
    RunningProgramMutex& operator=(const RunningProgramMutex&) = delete;

private:
    ScopedHandle mutex_;
};

}  // namespace velmo::win

#pragma once

#include "win/handles.h"

namespace velmo::win {

// The mutex both programs hold while they run, one per Windows session. The
// installer and the uninstaller look for it by this name, which the packaging
// reads from here, so that no file in use is replaced or removed, whether the
// program runs with a window or without.
inline constexpr wchar_t kRunningProgramMutexName[] = LR"(Local\VelmoAnalyzerRunning)";

// Holds the mutex for as long as it exists. Every copy holds its own handle,
// so the name stays until the last copy has ended.
class RunningProgramMutex {
public:
    RunningProgramMutex();
    RunningProgramMutex(const RunningProgramMutex&) = delete;
    RunningProgramMutex& operator=(const RunningProgramMutex&) = delete;

private:
    ScopedHandle mutex_;
};

}  // namespace velmo::win

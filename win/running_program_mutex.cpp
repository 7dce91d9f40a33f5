#include "win/running_program_mutex.h"

namespace velmo::win {

// Not owned: only its existence counts, and the mutex is never waited for.
RunningProgramMutex::RunningProgramMutex(const wchar_t* name) : mutex_(CreateMutexW(nullptr, FALSE, name)) {}

}  // namespace velmo::win

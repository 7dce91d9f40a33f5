#include "win/running_program_mutex.h"

#include "win/user_sid.h"

namespace velmo::win {

std::vector<std::wstring> RunningProgramMutexNames(std::wstring_view name) {
    std::vector<std::wstring> names{L"Local\\" + std::wstring(name)};
    const std::wstring sid = CurrentUserSid();
    if (!sid.empty()) {
        names.push_back(L"Global\\" + std::wstring(name) + L"-" + sid);
    }
    return names;
}

// Not owned: only their existence counts, and the mutexes are never waited for.
RunningProgramMutex::RunningProgramMutex(std::wstring_view name) {
    for (const std::wstring& each : RunningProgramMutexNames(name)) {
        mutexes_.emplace_back(CreateMutexW(nullptr, FALSE, each.c_str()));
    }
}

}  // namespace velmo::win

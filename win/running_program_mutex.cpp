#include "win/running_program_mutex.h"

#include <string>

#include "win/user_namespace.h"

namespace velmo::win {

// Not owned: only their existence counts, and the mutexes are never waited
// for. The one in the namespace lets this user in, as the namespace does,
// even when this copy runs as administrator, whose objects would otherwise
// keep the user's installer out.
RunningProgramMutex::RunningProgramMutex(std::wstring_view space, std::wstring_view name)
    : space_(OpenUserNamespace(space)) {
    mutexes_.emplace_back(CreateMutexW(nullptr, FALSE, (L"Local\\" + std::wstring(name)).c_str()));
    const LocalSecurityDescriptor access = UserOnlyAccess();
    if (space_ && access) {
        SECURITY_ATTRIBUTES attributes{sizeof(attributes), access.Get(), FALSE};
        const std::wstring in_space = std::wstring(space) + L"\\" + std::wstring(name);
        mutexes_.emplace_back(CreateMutexW(&attributes, FALSE, in_space.c_str()));
    }
}

}  // namespace velmo::win

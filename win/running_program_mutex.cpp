#include "win/running_program_mutex.h"

#include <sddl.h>

namespace velmo::win {
namespace {

// As text (S-1-5-21-...); empty when the process's token cannot tell.
std::wstring CurrentUserSid() {
    HANDLE opened = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened)) {
        return {};
    }
    const ScopedHandle token(opened);
    DWORD size = 0;
    GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &size);
    std::vector<BYTE> user(size);
    wchar_t* text = nullptr;
    if (size == 0 || !GetTokenInformation(token.Get(), TokenUser, user.data(), size, &size) ||
        !ConvertSidToStringSidW(reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid, &text)) {
        return {};
    }
    std::wstring sid(text);
    LocalFree(text);
    return sid;
}

}  // namespace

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

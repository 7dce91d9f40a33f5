#pragma once

#include <windows.h>

#include <string>

namespace velmo::win {

// The full path of the running program's file; empty when Windows does not
// tell it.
inline std::wstring ProgramFile() {
    std::wstring path(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(length < path.size() ? length : 0);
    return path;
}

}  // namespace velmo::win

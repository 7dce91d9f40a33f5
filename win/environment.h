#pragma once

#include <windows.h>

#include <string>

namespace velmo::win {

// The variable's value; empty when it is unset, or longer than a path.
inline std::wstring EnvironmentText(const wchar_t* name) {
    std::wstring text(MAX_PATH, L'\0');
    const DWORD length = GetEnvironmentVariableW(name, text.data(), static_cast<DWORD>(text.size()));
    text.resize(length < text.size() ? length : 0);
    return text;
}

}  // namespace velmo::win

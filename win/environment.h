#pragma once

#include <windows.h>

#include <string>

namespace velmo::win {

// The variable's value, however long (PATH often is); empty when it is unset.
inline std::wstring EnvironmentText(const wchar_t* name) {
    std::wstring text;
    // Another thread may lengthen it between the two calls.
    for (DWORD needed = GetEnvironmentVariableW(name, nullptr, 0); needed > text.size();) {
        text.resize(needed);
        const DWORD length = GetEnvironmentVariableW(name, text.data(), static_cast<DWORD>(text.size()));
        if (length < text.size()) {
            text.resize(length);
            return text;
        }
        needed = length;
    }
    return {};
}

}  // namespace velmo::win

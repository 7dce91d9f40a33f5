#pragma once

#include <windows.h>

#include <string>

namespace velmo::win {

inline SIZE ClientSize(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    return SIZE{client.right, client.bottom};
}

inline HWND Owner(HWND window) { return GetWindow(window, GW_OWNER); }

// The window's text, at most `most` characters of it.
inline std::wstring WindowText(HWND window, int most) {
    std::wstring text(static_cast<std::size_t>(most) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), most + 1)));
    return text;
}

}  // namespace velmo::win

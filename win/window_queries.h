#pragma once

#include <windows.h>

#include <string>

namespace velmo::win {

inline SIZE ClientSize(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    // Client rectangles start at 0, 0.
    return SIZE{client.right, client.bottom};
}

inline HWND Owner(HWND window) { return GetWindow(window, GW_OWNER); }

// Where a window of that size stands centred over `owner`, or over the
// screen when there is none.
inline POINT CentredOver(HWND owner, int width, int height) {
    RECT around{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (owner != nullptr) {
        GetWindowRect(owner, &around);
    }
    return POINT{around.left + (around.right - around.left - width) / 2,
                 around.top + (around.bottom - around.top - height) / 2};
}

// The window's text, at most `most` characters of it.
inline std::wstring WindowText(HWND window, int most) {
    std::wstring text(static_cast<std::size_t>(most) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), most + 1)));
    return text;
}

}  // namespace velmo::win

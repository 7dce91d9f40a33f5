/*
 * Small window lookups; the client size stays zero by zero if its query fails.
 */
#pragma once

#include <windows.h>

namespace velmo::win {

inline SIZE ClientSize(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    // Client rectangles start at 0, 0.
    return SIZE{client.right, client.bottom};
}

inline HWND Owner(HWND window) { return GetWindow(window, GW_OWNER); }

}  // namespace velmo::win

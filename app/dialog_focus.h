#pragma once

#include <windows.h>

namespace velmo::app {

// As a dialog does: the window notes which of its controls has the focus
// when another window, such as the message or the wait window, takes over,
// and gives the focus back to it (or to itself) when it is active again.
inline void KeepFocusAcross(HWND window, HWND& focus, WORD activation) {
    const auto within = [window](HWND other) {
        return other != nullptr && (other == window || IsChild(window, other));
    };
    if (activation == WA_INACTIVE) {
        if (HWND now = GetFocus(); within(now)) {
            focus = now;
        }
        return;
    }
    SetFocus(within(focus) ? focus : window);
}

}  // namespace velmo::app

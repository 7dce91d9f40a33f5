#pragma once

#include <windows.h>

#include <span>

namespace velmo::app {

// Sent by a window to each of its controls when it moves to a screen of
// another scale: the word parameter is the new DPI. The control remakes its
// fonts and inner layout for it; the window moves and sizes the control.
inline constexpr UINT kControlDpi = WM_USER + 64;

// Where a window's control stands at 96 DPI.
struct ControlPlace {
    int id;
    RECT edges;
};

// WM_DPICHANGED for a window of the shell's shape: it takes the place
// Windows suggests on the new screen, and its controls are remade for the
// new DPI and placed again. The window's own fonts are the caller's.
void FollowDpiChange(HWND window, int dpi, const RECT& suggested, std::span<const ControlPlace> places);

}  // namespace velmo::app

#pragma once

#include <windows.h>

namespace velmo::app {

// Sent by a window to each of its controls when it moves to a screen of
// another scale: the word parameter is the new DPI. The control remakes its
// fonts and inner layout for it; the window moves and sizes the control.
inline constexpr UINT kControlDpi = WM_USER + 64;

}  // namespace velmo::app

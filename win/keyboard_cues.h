#pragma once

#include <windows.h>

namespace velmo::win {

// As the dialog manager does for a dialog: the focus and access-key marks of
// the top-level window's controls stay hidden until the keyboard is used,
// unless the last input came from it or the user always wants them.
inline void InitializeKeyboardCues(HWND top_level) {
    SendMessageW(top_level, WM_CHANGEUISTATE, MAKEWPARAM(UIS_INITIALIZE, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
}

// The mark shows on the focused control unless the window hides it until the
// keyboard is used (UISF_HIDEFOCUS, cleared by Tab and the arrow keys).
inline bool ShowsFocusMark(HWND control) {
    return GetFocus() == control && (SendMessageW(control, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) == 0;
}

// Windows draws the mark's pattern in the text and background colours:
// black and white make it invert every other pixel.
inline void DrawFocusMark(HDC dc, const RECT& mark) {
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    DrawFocusRect(dc, &mark);
}

}  // namespace velmo::win

#pragma once

#include <windows.h>

namespace velmo::win {

// As the dialog manager does for a dialog: the focus and access-key marks of
// the top-level window's controls stay hidden until the keyboard is used,
// unless the last input came from it or the user always wants them.
inline void InitializeKeyboardCues(HWND top_level) {
    SendMessageW(top_level, WM_CHANGEUISTATE, MAKEWPARAM(UIS_INITIALIZE, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
}

}  // namespace velmo::win

#pragma once

#include <windows.h>

namespace velmo::win {

// Runs the thread's messages until the quit message, offering each first to
// the dialog keyboard handling of `dialog`; returns the quit message's code.
// Once `dialog` is gone it ends with its quit, leaving what came before the
// quit for the loop outside.
int RunMessageLoop(HWND dialog);

// Shows the window (unless `show` is false: it then shows itself when it
// will), keeps its owner (if any) disabled while the window's own loop runs,
// and returns that loop's quit code. A quit the window did not cause ends
// the loop too and is posted again for the loop outside.
int RunModalLoop(HWND window, HWND owner, bool show = true);

}  // namespace velmo::win

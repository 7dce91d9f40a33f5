#pragma once

#include <windows.h>

namespace velmo::app {

// Runs the thread's messages until the quit message, offering each first to
// the dialog keyboard handling of `dialog`; returns the quit message's code.
int RunMessageLoop(HWND dialog);

}  // namespace velmo::app

#pragma once

#include <windows.h>

#include "app/main_window.h"

namespace velmo::app {

// The program from start to end: single instance, working folder, window
// classes, main window, Chrome check, browser driver, Windows Sockets and the
// main loop; then the clean-up. Always returns 0.
int RunProgram(HINSTANCE instance, const MainWindowServices& services);

// The entry point's whole work, for the program and its demo build: the
// given jobs, the user's browser, and no exception let out.
int ProgramMain(HINSTANCE instance, JobFunctions jobs) noexcept;

}  // namespace velmo::app

#pragma once

#include <windows.h>

#include "app/main_window.h"
#include "driver/matching_driver.h"

namespace velmo::app {

// The program from start to end: single instance, working folder, window
// classes, main window, Chrome check, the browser driver made for that
// Chrome from `drivers` (or none yet, when a job is to get it), Windows
// Sockets and the main loop; then the clean-up. The services' driver is
// the program's own. Always returns 0.
int RunProgram(HINSTANCE instance, MainWindowServices services, const driver::DriverSources& drivers);

// The entry point's whole work, for the program and its demo build: the
// given jobs and driver sources, the user's browser, and no exception let
// out.
int ProgramMain(HINSTANCE instance, JobFunctions jobs, const driver::DriverSources& drivers) noexcept;

}  // namespace velmo::app

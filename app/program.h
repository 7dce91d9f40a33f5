#pragma once

#include <windows.h>

#include "app/main_window.h"
#include "driver/matching_driver.h"

namespace velmo::app {

// The program from start to end: single instance, working folder, window
// classes, main window, Chrome check, the browser driver made for that
// Chrome from `drivers` (or none yet, when a job is to get it), Windows
// Sockets and the main loop; then the clean-up. The services' driver is
// the program's own. For an update Task Scheduler started, a copy that
// runs is handed the update instead, or the update runs with the window
// hidden and the program ends once it has told its outcome. Always
// returns 0.
int RunProgram(HINSTANCE instance, MainWindowServices services, const driver::DriverSources& drivers,
               MainWindowStart start);

// The entry point's whole work, for the program and its demo build: the
// given jobs and driver sources, the user's browser and history file, the
// start its command line asks for, and no exception let out.
int ProgramMain(HINSTANCE instance, JobFunctions jobs, const driver::DriverSources& drivers) noexcept;

}  // namespace velmo::app

#pragma once

#include <optional>

#include "driver/driver_version.h"

namespace velmo::driver {

// The version of the installed Chrome, for choosing its driver: the file
// version of chrome.exe where App Paths names it (the current user's entry,
// then the computer's) or where Chrome installs itself (Program Files, then
// Program Files (x86), then the user's local application data). Only where
// no chrome.exe is found, the version Chrome recorded at its last run, which
// lags behind an update until Chrome starts again. Nothing when neither is
// there.
std::optional<Version> InstalledChromeVersion();

}  // namespace velmo::driver

#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

#include "driver/driver_check.h"

namespace velmo::app {

// What the player is told when the driver `file` could not be started for
// the system's reason `error`: what to ask of the antivirus program or the
// administrator when either refused it, else the plain failure.
std::wstring DriverStartFailure(DWORD error, const std::filesystem::path& file);

// What a job says when the driver for Chrome's `chrome_major` is there but
// `held`: whom to ask when an antivirus program or a policy refused it, else
// that Windows or an antivirus program held it.
std::wstring HeldDriverFailure(const driver::HeldDriver& held, int chrome_major);

}  // namespace velmo::app

#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

namespace velmo::app {

// What the player is told when the driver `file` could not be started for
// the system's reason `error`: what to ask of the antivirus program or the
// administrator when either refused it, else the plain failure.
std::wstring DriverStartFailure(DWORD error, const std::filesystem::path& file);

}  // namespace velmo::app

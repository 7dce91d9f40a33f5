#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "driver/matching_driver.h"

namespace velmo::app {

// The major version in the version text Chrome records; none when there is
// no such text or it is not a version.
std::optional<int> ChromeMajor(const std::optional<std::wstring>& chrome_version);

// driver.exe when it is made for the installed Chrome (or Chrome's version is
// unknown), else a driver the program got for it before, else one it gets
// now while the wait window names the steps over `main_window`, else
// driver.exe anyway: a job then tells the player which driver is needed.
driver::ChosenDriver ChooseDriver(HWND main_window, const driver::DriverFinder& finder,
                                  std::optional<int> chrome_major);

}  // namespace velmo::app

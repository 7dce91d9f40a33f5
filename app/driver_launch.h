#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "app/browser_driver.h"

namespace velmo::app {

// Launches `driver` at start-up off the user-interface thread, so that the
// main window keeps painting and answering: the wait window shows over
// `main_window` only while a download for Chrome's `chrome_major` runs. The
// answer is the message that ends the program, if any.
std::optional<std::wstring> LaunchDriver(HWND main_window, BrowserDriver& driver, std::optional<int> chrome_major);

}  // namespace velmo::app

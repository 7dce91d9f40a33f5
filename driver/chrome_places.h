#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace velmo::driver {

// Where Chrome installs itself, in chromedriver's order: Google\Chrome\Application
// under the user's local application data, then under Program Files, Program
// Files (x86) and the 64-bit Program Files.
std::vector<std::filesystem::path> ChromeInstallFolders();

// The browser that the chromedriver at `driver` starts when a session names
// none, found as chromedriver finds it: chrome.exe, then chromium.exe, first
// in the driver's own folder, then in Chrome's install folders, the same
// roots' Google\Chrome for Testing\Application and Chromium\Application, and
// each folder of PATH. None where it finds none.
std::optional<std::filesystem::path> BrowserTheDriverFinds(const std::filesystem::path& driver);

// What a new session names as its browser so that the driver at `driver`
// starts `chrome`, the chrome.exe the program found: nothing where the driver
// finds that one itself (or none was found), else `chrome`, which it would
// not find or would find behind another.
std::optional<std::filesystem::path> BrowserToName(const std::optional<std::filesystem::path>& chrome,
                                                   const std::filesystem::path& driver);

}  // namespace velmo::driver

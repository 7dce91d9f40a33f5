#pragma once

#include <filesystem>
#include <optional>

#include "driver/driver_version.h"

namespace velmo::driver {

// Chrome as this Windows user has it.
struct InstalledChrome {
    // Whether it is there at all: a chrome.exe whose version can be read, or
    // a version Chrome recorded at its last run for this user. Also when the
    // user's registry cannot be read, so that Chrome is never called missing
    // on a guess.
    bool found = false;
    // The file version of the chrome.exe that chromedriver starts, found in
    // chromedriver's own order: Google\Chrome\Application under the user's
    // local application data, then under Program Files, Program Files (x86)
    // and the 64-bit Program Files; after those where App Paths names it (the
    // user's entry, then the computer's). Only where no chrome.exe is found,
    // the version Chrome recorded at its last run, which lags behind an
    // update until Chrome starts again.
    std::optional<Version> version;
    // That chrome.exe; none where only the recorded version was found.
    std::optional<std::filesystem::path> file;

    // What the driver is chosen by; none where the version is unknown.
    std::optional<int> Major() const { return version ? std::optional(version->Major()) : std::nullopt; }
};

InstalledChrome FindInstalledChrome();

}  // namespace velmo::driver

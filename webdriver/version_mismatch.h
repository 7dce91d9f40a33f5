#pragma once

#include <optional>

#include "webdriver/exception.h"

namespace webdriver {

// Chrome's major versions on either side of a driver that will not start a
// session because the installed Chrome is not the one it was made for.
struct VersionMismatch {
    int driver_major;
    // Absent when the driver's message does not name it.
    std::optional<int> browser_major;
};

// Reads the mismatch from a refused new session (status 33), in chromedriver's
// words: "... only supports Chrome version 150\nCurrent browser version is
// 156.0.7390.54 ..."; nothing when the refusal is of another kind.
std::optional<VersionMismatch> ReadVersionMismatch(const CommandFailedException& failure);

}  // namespace webdriver

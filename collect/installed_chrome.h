#pragma once

#include <optional>

namespace velmo::collect {

// The major version of the Chrome that the driver starts for the current
// user, as the program's start-up reads it; none where it cannot be told, as
// on every system but Windows.
std::optional<int> InstalledChromeMajor();

}  // namespace velmo::collect

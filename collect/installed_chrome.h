#pragma once

#include <optional>

namespace velmo::collect {

// The major version of the Chrome installed for the current user, read from
// the "version" value that Chrome keeps under the current user's
// Software\Google\Chrome\BLBeacon key; none where there is no such value, as
// on every system but Windows.
std::optional<int> InstalledChromeMajor();

}  // namespace velmo::collect

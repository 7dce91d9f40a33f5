#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "driver/driver_version.h"

namespace velmo::driver {

struct DriverDownload {
    Version version;
    std::string url;
};

// The 64-bit Windows driver for Chrome's `major` in Chrome for Testing's
// index of the newest version of each milestone; nothing when the index
// cannot be read, has no such entry, or names a version of another major.
std::optional<DriverDownload> FindDriverDownload(std::string_view index_json, int major);

}  // namespace velmo::driver

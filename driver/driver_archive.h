#pragma once

#include <cstdint>
#include <filesystem>

namespace velmo::driver {

inline constexpr char kDriverMember[] = "chromedriver-win64/chromedriver.exe";

// Writes the archive's member named exactly kDriverMember (byte for byte,
// case-sensitive; no path from the archive is ever used) to `destination`, at
// most max_bytes uncompressed. False if the archive cannot be read, has no
// such member or more than one, the member is larger or its CRC fails; then
// no destination file is left.
bool ExtractDriverMember(const std::filesystem::path& archive, const std::filesystem::path& destination,
                         std::uint64_t max_bytes);

}  // namespace velmo::driver

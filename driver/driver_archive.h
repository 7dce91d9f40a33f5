#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "win/file_hash.h"

namespace velmo::driver {

inline constexpr char kDriverMember[] = "chromedriver-win64/chromedriver.exe";

// Writes the archive's member named exactly kDriverMember (byte for byte,
// case-sensitive; no path from the archive is ever used) to `destination`, at
// most max_bytes uncompressed: the SHA-256 of the bytes written. Nothing if
// the archive cannot be read, has no such member or more than one, the
// member is larger or its CRC fails; then no destination file is left.
std::optional<win::Sha256> ExtractDriverMember(const std::filesystem::path& archive,
                                               const std::filesystem::path& destination, std::uint64_t max_bytes);

}  // namespace velmo::driver

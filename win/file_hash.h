#pragma once

#include <windows.h>

#include <array>
#include <optional>

namespace velmo::win {

using Sha256 = std::array<unsigned char, 32>;

// The SHA-256 of the whole open file, read from its start whatever its
// position; nothing when it cannot be read to its end.
std::optional<Sha256> Sha256OfFile(HANDLE file);

}  // namespace velmo::win

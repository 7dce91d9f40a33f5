#pragma once

#include <array>
#include <filesystem>
#include <optional>

namespace velmo::win {

// The four numbers of a program's fixed file version, as its Properties
// page shows them; nothing when the file has no version resource.
std::optional<std::array<unsigned, 4>> FileVersion(const std::filesystem::path& file);

}  // namespace velmo::win

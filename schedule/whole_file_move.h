#pragma once

#include <filesystem>
#include <string>

// The platform's side of WriteWholeFile (whole_file.h).
namespace velmo::schedule {

// Tells this process's temporary file from another's at the same moment.
std::string ProcessTag();

// Moves `from` over `to`, replacing it in one step; false when it cannot,
// `to` then as it was.
bool MoveOver(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace velmo::schedule

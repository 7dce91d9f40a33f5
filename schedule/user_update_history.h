#pragma once

#include <filesystem>

namespace velmo::schedule {

// The current user's history file on Windows:
// %LOCALAPPDATA%\VelmoAnalyzer\update-history.txt; empty when Windows names
// no local application data folder.
std::filesystem::path UserUpdateHistory();

}  // namespace velmo::schedule

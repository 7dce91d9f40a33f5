#pragma once

#include <filesystem>
#include <string_view>

namespace velmo::schedule {

// Writes the bytes to a temporary file in the same folder, making the folder
// when missing, and moves it over `file` (whole_file_win32.cpp,
// whole_file_posix.cpp), so that a reader sees the old file or the new one
// and a failure leaves the old one as it was; false then.
bool WriteWholeFile(const std::filesystem::path& file, std::string_view bytes);

}  // namespace velmo::schedule

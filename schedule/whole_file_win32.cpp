#include <windows.h>

#include "schedule/whole_file_move.h"

namespace velmo::schedule {

std::string ProcessTag() { return std::to_string(GetCurrentProcessId()); }

// A read-only or locked file refuses the move, and stays as it was. Windows
// refuses to replace a read-only file; Wine replaces it, so it is asked first.
bool MoveOver(const std::filesystem::path& from, const std::filesystem::path& to) {
    const DWORD attributes = GetFileAttributesW(to.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return false;
    }
    return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

}  // namespace velmo::schedule

#include <stdio.h>
#include <unistd.h>

#include "schedule/whole_file_move.h"

namespace velmo::schedule {

std::string ProcessTag() { return std::to_string(getpid()); }

bool MoveOver(const std::filesystem::path& from, const std::filesystem::path& to) {
    return rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace velmo::schedule

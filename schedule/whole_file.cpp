#include "schedule/whole_file.h"

#include <fstream>
#include <system_error>

#include "schedule/whole_file_move.h"

namespace velmo::schedule {

bool WriteWholeFile(const std::filesystem::path& file, std::string_view bytes) {
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) {
        return false;
    }
    std::filesystem::path partial = file;
    partial += "." + ProcessTag() + ".partial";
    bool written = false;
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        written = static_cast<bool>(out);
    }
    if (written && MoveOver(partial, file)) {
        return true;
    }
    std::filesystem::remove(partial, error);
    return false;
}

}  // namespace velmo::schedule

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <system_error>

#include "service/https_memory.h"
#include "service/https_memory_store.h"

namespace velmo::service {

std::filesystem::path UserHttpsMemory() {
    std::filesystem::path state;
    // XDG's base directories ignore a relative path.
    if (const char* set = std::getenv("XDG_STATE_HOME"); set != nullptr && std::filesystem::path(set).is_absolute()) {
        state = set;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        state = std::filesystem::path(home) / ".local" / "state";
    } else {
        return {};
    }
    return state / "velmo-analyzer" / "https-services";
}

std::optional<std::vector<std::string>> ReadHttpsEntries(const std::filesystem::path& memory) {
    std::error_code error;
    const std::filesystem::file_type type = std::filesystem::status(memory, error).type();
    if (type == std::filesystem::file_type::not_found) {
        return std::vector<std::string>();
    }
    if (type != std::filesystem::file_type::regular) {
        return std::nullopt;
    }
    std::vector<std::string> entries;
    std::ifstream in(memory);
    for (std::string line; std::getline(in, line);) {
        entries.push_back(line);
    }
    // The stream is bad after a failed read, and ends short of the end.
    if (!in.eof() || in.bad()) {
        return std::nullopt;
    }
    return entries;
}

bool WriteHttpsEntries(const std::filesystem::path& memory, const std::vector<std::string>& entries) {
    std::error_code error;
    std::filesystem::create_directories(memory.parent_path(), error);
    if (error) {
        return false;
    }
    // Renamed over the memory once whole, so that a reader, even another
    // program's at the same moment, sees the old memory or the new one.
    std::filesystem::path partial = memory;
    partial += "." + std::to_string(getpid()) + ".partial";
    {
        std::ofstream out(partial, std::ios::trunc);
        for (const std::string& entry : entries) {
            out << entry << '\n';
        }
        out.close();
        if (!out) {
            std::filesystem::remove(partial, error);
            return false;
        }
    }
    std::filesystem::rename(partial, memory, error);
    if (error) {
        std::filesystem::remove(partial, error);
        return false;
    }
    return true;
}

}  // namespace velmo::service

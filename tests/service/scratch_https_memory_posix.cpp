#include <unistd.h>

#include <fstream>
#include <string>

#include "tests/service/scratch_https_memory.h"

namespace velmo::test {

ScratchHttpsMemory::ScratchHttpsMemory()
    : place_(std::filesystem::temp_directory_path() / ("velmo-https-memory-" + std::to_string(getpid())) /
             "https-services") {
    std::filesystem::remove_all(place_.parent_path());
}

ScratchHttpsMemory::~ScratchHttpsMemory() {
    std::error_code ignored;
    std::filesystem::remove_all(place_.parent_path(), ignored);
}

void ScratchHttpsMemory::WriteSingleText(const std::string& text) const {
    std::filesystem::create_directories(place_.parent_path());
    std::ofstream(place_, std::ios::binary | std::ios::trunc) << text;
}

void ScratchHttpsMemory::MakeUnreadable() const {
    std::filesystem::create_directories(place_.parent_path());
    std::filesystem::create_symlink(place_.filename(), place_);
}

bool ScratchHttpsMemory::StillUnreadable() const {
    std::error_code error;
    return std::filesystem::is_symlink(std::filesystem::symlink_status(place_, error)) &&
           std::filesystem::read_symlink(place_, error) == place_.filename();
}

std::vector<std::string> TlsTestHosts() { return {"localhost", "127.0.0.1"}; }

}  // namespace velmo::test

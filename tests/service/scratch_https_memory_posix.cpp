#include <unistd.h>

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

std::vector<std::string> TlsTestHosts() { return {"localhost", "127.0.0.1"}; }

}  // namespace velmo::test

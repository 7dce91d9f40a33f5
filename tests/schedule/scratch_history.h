#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

namespace velmo::test {

// A folder of the test's own under the temporary folder, for a history file,
// removed with all it holds when this goes. Named at random: builds of other
// branches run these tests at the same time.
class ScratchHistory {
public:
    ScratchHistory() {
        std::random_device random;
        folder_ = std::filesystem::temp_directory_path() / ("velmo-history-" + std::to_string(random()));
        std::filesystem::create_directories(folder_);
    }
    ~ScratchHistory() {
        std::error_code ignored;
        std::filesystem::permissions(file(), std::filesystem::perms::owner_write, std::filesystem::perm_options::add,
                                     ignored);
        std::filesystem::remove_all(folder_, ignored);
    }
    ScratchHistory(const ScratchHistory&) = delete;
    ScratchHistory& operator=(const ScratchHistory&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path file() const { return folder_ / "update-history.txt"; }

    void Write(const std::string& bytes) const { std::ofstream(file(), std::ios::binary) << bytes; }

    std::string Bytes() const {
        std::ifstream in(file(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path folder_;
};

}  // namespace velmo::test

#pragma once

#include <filesystem>
#include <fstream>
#include <string_view>

namespace velmo::win {

// A file being written that is removed again unless it is kept, so that a
// failed download or extraction leaves nothing behind.
class PendingFile {
public:
    // Creates or empties the file.
    explicit PendingFile(std::filesystem::path path);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    bool Write(std::string_view bytes);

    // Closes the file and keeps it when every write reached it; otherwise it
    // is removed and the answer is false.
    bool Keep();

private:
    void Discard();

    std::filesystem::path path_;
    std::ofstream out_;
    bool kept_ = false;
};

}  // namespace velmo::win

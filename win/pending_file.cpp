#include "win/pending_file.h"

#include <system_error>
#include <utility>

namespace velmo::win {

PendingFile::PendingFile(std::filesystem::path path)
    : path_(std::move(path)), out_(path_, std::ios::binary | std::ios::trunc) {}

PendingFile::~PendingFile() {
    if (!kept_) {
        Discard();
    }
}

bool PendingFile::Write(std::string_view bytes) {
    out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out_);
}

bool PendingFile::Keep() {
    out_.close();
    kept_ = !out_.fail();
    if (!kept_) {
        Discard();
    }
    return kept_;
}

void PendingFile::Discard() {
    out_.close();
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

}  // namespace velmo::win

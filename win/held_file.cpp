#include "win/held_file.h"

#include "win/replaceable.h"

namespace velmo::win {
namespace {

Replaceable<FileOpener> file_opener{&CreateFileW};

}  // namespace

FileOpener ReplaceFileOpener(FileOpener opener) { return file_opener.Replace(opener); }

ScopedHandle HoldForReading(const std::filesystem::path& file) {
    const HANDLE opened = file_opener.Get()(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                            FILE_ATTRIBUTE_NORMAL, nullptr);
    return ScopedHandle(opened == INVALID_HANDLE_VALUE ? nullptr : opened);
}

}  // namespace velmo::win

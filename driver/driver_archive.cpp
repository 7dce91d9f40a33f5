#include "driver/driver_archive.h"

#include <windows.h>

#include <unzip.h>
// After unzip.h, which brings the declarations it builds on.
#include <iowin32.h>

#include <optional>
#include <string_view>
#include <vector>

#include "win/handles.h"
#include "win/pending_file.h"

namespace velmo::driver {
namespace {

void CloseArchive(unzFile archive) { unzClose(archive); }

// An archive open for reading (and its open member, if any), closed when this
// goes.
using ArchiveReader = win::UniqueHandle<unzFile, CloseArchive>;

// Through the Win32 file functions, so that any path opens.
ArchiveReader OpenArchive(const std::filesystem::path& archive) {
    zlib_filefunc64_def files;
    fill_win32_filefunc64W(&files);
    return ArchiveReader(unzOpen2_64(archive.c_str(), &files));
}

// Makes the one member named exactly kDriverMember the current one; false when
// there is none, more than one, or the directory cannot be read to its end.
// minizip's own lookup compares names only up to a NUL, so names are compared
// here with their stored length.
bool GoToDriverMember(unzFile archive, unz_file_info64& info) {
    const std::string_view wanted(kDriverMember);
    std::optional<unz64_file_pos> found;
    int step = unzGoToFirstFile(archive);
    for (; step == UNZ_OK; step = unzGoToNextFile(archive)) {
        unz_file_info64 current{};
        char name[sizeof(kDriverMember)] = {};
        if (unzGetCurrentFileInfo64(archive, &current, name, sizeof(name), nullptr, 0, nullptr, 0) != UNZ_OK) {
            return false;
        }
        if (current.size_filename != wanted.size() || std::string_view(name, wanted.size()) != wanted) {
            continue;
        }
        if (found) {
            return false;
        }
        found.emplace();
        if (unzGetFilePos64(archive, &*found) != UNZ_OK) {
            return false;
        }
        info = current;
    }
    return step == UNZ_END_OF_LIST_OF_FILE && found && unzGoToFilePos64(archive, &*found) == UNZ_OK;
}

}  // namespace

std::optional<win::Sha256> ExtractDriverMember(const std::filesystem::path& archive,
                                               const std::filesystem::path& destination, std::uint64_t max_bytes) {
    constexpr unsigned long kEncrypted = 1;
    const ArchiveReader reader = OpenArchive(archive);
    unz_file_info64 info{};
    if (!reader || !GoToDriverMember(reader.Get(), info) || info.uncompressed_size > max_bytes ||
        (info.flag & kEncrypted) != 0 || unzOpenCurrentFile(reader.Get()) != UNZ_OK) {
        return std::nullopt;
    }
    win::PendingFile out(destination);
    win::Sha256Hasher hash;
    std::vector<char> buffer(64 * 1024);
    std::uint64_t written = 0;
    int read = 0;
    while ((read = unzReadCurrentFile(reader.Get(), buffer.data(), static_cast<unsigned>(buffer.size()))) > 0) {
        written += static_cast<std::uint64_t>(read);
        const std::string_view bytes(buffer.data(), static_cast<std::size_t>(read));
        if (written > max_bytes || !out.Write(bytes) || !hash.Add(bytes)) {
            return std::nullopt;
        }
    }
    // Closing the member checks its CRC, when all of it was read.
    const bool whole = read == 0 && written == info.uncompressed_size;
    if (unzCloseCurrentFile(reader.Get()) != UNZ_OK || !whole || !out.Keep()) {
        return std::nullopt;
    }
    return hash.Finish();
}

}  // namespace velmo::driver

/*
 * Makes and removes links between folders for tests, with Windows junctions first and the Unix
 * tools reached through Wine as the fallback. A junction is an empty folder that is then given
 * reparse data naming its target. The Unix way starts ln or rm and polls win::IsLink until the
 * link has appeared or gone.
 */
#include "tests/driver/folder_link.h"

#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>

#include "win/folder_tree.h"
#include "win/handles.h"

namespace velmo::test {
namespace {

// The mount-point form of the system's reparse data, which junctions use.
struct MountPointData {
    DWORD tag;
    WORD data_length;
    WORD reserved;
    // The four offsets and lengths are in bytes and count from the start of `names`.
    WORD substitute_offset;
    WORD substitute_length;
    WORD print_offset;
    WORD print_length;
    // Room for a target of MAX_PATH characters: a prefix of 4, 260 and a null, then 260 and a null
    // make 526 of the 528.
    wchar_t names[2 * MAX_PATH + 8];
};

// Turns the empty folder `link` into a junction to `target`.
bool SetMountPoint(const std::filesystem::path& link, const std::filesystem::path& target) {
    // Backup semantics are needed to open a folder at all, and the reparse flag opens the folder
    // itself, not what it may point to.
    HANDLE opened = CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        return false;
    }
    const win::ScopedHandle folder(opened);
    const std::wstring substitute = L"\\??\\" + target.wstring();
    const std::wstring print = target.wstring();
    const WORD substitute_bytes = static_cast<WORD>(substitute.size() * sizeof(wchar_t));
    const WORD print_bytes = static_cast<WORD>(print.size() * sizeof(wchar_t));
    MountPointData data{};
    data.tag = IO_REPARSE_TAG_MOUNT_POINT;
    data.substitute_length = substitute_bytes;
    // The second name starts after the first and its null. For the target C:\a the first is 8
    // characters, 16 bytes, so the offset is 18.
    data.print_offset = static_cast<WORD>(substitute_bytes + sizeof(wchar_t));
    data.print_length = print_bytes;
    std::memcpy(data.names, substitute.c_str(), substitute_bytes + sizeof(wchar_t));
    std::memcpy(data.names + substitute.size() + 1, print.c_str(), print_bytes + sizeof(wchar_t));
    // Counts what follows the 8-byte header: for C:\a, 8 + 16 + 8 + 4 = 36 bytes, and 44 are
    // passed in.
    data.data_length = static_cast<WORD>(4 * sizeof(WORD) + substitute_bytes + print_bytes + 2 * sizeof(wchar_t));
    DWORD returned = 0;
    return DeviceIoControl(folder.Get(), FSCTL_SET_REPARSE_POINT, &data,
                           offsetof(MountPointData, substitute_offset) + data.data_length, nullptr, 0, &returned,
                           nullptr) != 0;
}

bool MakeJunction(const std::filesystem::path& link, const std::filesystem::path& target) {
    if (!CreateDirectoryW(link.c_str(), nullptr)) {
        return false;
    }
    if (SetMountPoint(link, target)) {
        return true;
    }
    // The empty folder must go, or MakeUnixLink would find its name taken.
    RemoveDirectoryW(link.c_str());
    return false;
}

// Runs a Unix program under Wine, which starts one by its Z: path, in
// `folder`; true when `done` holds within two seconds, since Wine hands back
// no handle to wait on for a Unix program.
bool RunUnix(const wchar_t* program, std::wstring command, const std::filesystem::path& folder,
             const std::function<bool()>& done) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    // CreateProcessW may write to the command line, hence the string taken by value.
    if (!CreateProcessW(program, command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &startup,
                        &started)) {
        return false;
    }
    const win::ScopedHandle process(started.hProcess);
    const win::ScopedHandle thread(started.hThread);
    for (int attempt = 0; attempt < 100 && !done(); ++attempt) {
        Sleep(20);
    }
    return done();
}

bool MakeUnixLink(const std::filesystem::path& link, const std::filesystem::path& target) {
    // A relative link is resolved from the folder that holds it: from Z:\tmp\a\cache to Z:\tmp\b
    // it is ../b.
    std::wstring relative = std::filesystem::relative(target, link.parent_path()).wstring();
    std::replace(relative.begin(), relative.end(), L'\\', L'/');
    return RunUnix(L"Z:\\bin\\ln", L"ln -s \"" + relative + L"\" \"" + link.filename().wstring() + L"\"",
                   link.parent_path(), [&] { return win::IsLink(link); });
}

}  // namespace

bool MakeFolderLink(const std::filesystem::path& link, const std::filesystem::path& target) {
    return MakeJunction(link, target) || MakeUnixLink(link, target);
}

void RemoveFolderLink(const std::filesystem::path& link) {
    // RemoveDirectoryW takes away the link itself and leaves its target alone.
    if (win::IsLink(link) && !RemoveDirectoryW(link.c_str())) {
        RunUnix(L"Z:\\bin\\rm", L"rm \"" + link.filename().wstring() + L"\"", link.parent_path(),
                [&] { return !win::IsLink(link); });
    }
}

}  // namespace velmo::test

#include "tests/driver/refused_opens.h"

#include <mutex>
#include <optional>
#include <utility>

namespace velmo::test {
namespace {

// Which file a name opens, whatever name it is opened by.
using FileIdentity = std::pair<DWORD, ULONGLONG>;

std::optional<FileIdentity> IdentityOf(LPCWSTR name) {
    const HANDLE file = CreateFileW(name, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    const bool read = GetFileInformationByHandle(file, &information);
    CloseHandle(file);
    if (!read) {
        return std::nullopt;
    }
    return FileIdentity{information.dwVolumeSerialNumber,
                        (static_cast<ULONGLONG>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
}

std::mutex mutex;
std::filesystem::path watched;
DWORD refusal = ERROR_SUCCESS;
std::optional<FileIdentity> refused;

HANDLE WINAPI Refuse(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
                     DWORD flags, HANDLE template_file) {
    const std::optional<FileIdentity> identity = IdentityOf(name);
    {
        const std::lock_guard lock(mutex);
        if (identity && !refused && std::filesystem::path(name) == watched) {
            refused = identity;
        }
        if (identity && identity == refused) {
            SetLastError(refusal);
            return INVALID_HANDLE_VALUE;
        }
    }
    return CreateFileW(name, access, share, security, disposition, flags, template_file);
}

}  // namespace

RefusedOpens::RefusedOpens(std::filesystem::path file, DWORD error) {
    {
        const std::lock_guard lock(mutex);
        watched = std::move(file);
        refusal = error;
        refused.reset();
    }
    replaced_ = win::ReplaceFileOpener(&Refuse);
}

RefusedOpens::~RefusedOpens() { win::ReplaceFileOpener(replaced_); }

}  // namespace velmo::test

#include "driver/driver_cache.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

#include "win/folder_tree.h"
#include "win/pending_file.h"

namespace velmo::driver {
namespace {

constexpr wchar_t kDriverFile[] = L"chromedriver.exe";
constexpr wchar_t kHashFile[] = L"chromedriver.sha256";
constexpr wchar_t kIncomingFolder[] = L"incoming";
constexpr wchar_t kSetAsideFolder[] = L"set-aside";
constexpr char kHexDigits[] = "0123456789abcdef";

std::string HexOf(const win::Sha256& hash) {
    std::string hex;
    for (const unsigned char byte : hash) {
        hex += kHexDigits[byte >> 4];
        hex += kHexDigits[byte & 0x0f];
    }
    return hex;
}

std::optional<win::Sha256> HashFromHex(const std::string& hex) {
    win::Sha256 hash{};
    if (hex.size() != hash.size() * 2) {
        return std::nullopt;
    }
    const std::string_view digits(kHexDigits);
    for (std::size_t i = 0; i < hash.size(); ++i) {
        const std::size_t high = digits.find(hex[2 * i]);
        const std::size_t low = digits.find(hex[2 * i + 1]);
        if (high == std::string_view::npos || low == std::string_view::npos) {
            return std::nullopt;
        }
        hash[i] = static_cast<unsigned char>(high << 4 | low);
    }
    return hash;
}

}  // namespace

bool DriverCache::Usable() const { return !win::IsLink(root_.parent_path()) && !win::IsLink(root_); }

std::vector<Version> DriverCache::AllVersions() const {
    std::vector<Version> versions;
    if (!Usable()) {
        return versions;
    }
    for (const win::FolderEntry& entry : win::ListFolder(root_)) {
        // Only folders this program named: anything else is not a driver.
        if (const auto version = ParseVersion(entry.name);
            version && (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            versions.push_back(*version);
        }
    }
    std::sort(versions.begin(), versions.end(), std::greater<>());
    return versions;
}

std::vector<Version> DriverCache::VersionsOf(int major) const {
    std::vector<Version> versions = AllVersions();
    std::erase_if(versions, [major](const Version& version) { return version.Major() != major; });
    return versions;
}

std::filesystem::path DriverCache::FolderOf(const Version& version) const { return root_ / version.Text(); }

std::filesystem::path DriverCache::DriverOf(const Version& version) const { return FolderOf(version) / kDriverFile; }

std::filesystem::path DriverCache::RecordOf(const Version& version) const { return FolderOf(version) / kHashFile; }

bool DriverCache::HasLink(const Version& version) const {
    return win::IsLink(FolderOf(version)) || win::IsLink(DriverOf(version)) || win::IsLink(RecordOf(version));
}

std::optional<win::Sha256> DriverCache::RecordedHash(const Version& version) const {
    // One character more than a record holds, so that a longer one fails.
    std::array<char, 2 * std::tuple_size_v<win::Sha256> + 1> hex{};
    std::ifstream record(RecordOf(version), std::ios::binary);
    record.read(hex.data(), static_cast<std::streamsize>(hex.size()));
    return HashFromHex(std::string(hex.data(), static_cast<std::size_t>(record.gcount())));
}

bool DriverCache::PrepareIncoming() const {
    if (!Usable()) {
        return false;
    }
    ClearIncoming();
    win::RemoveTree(root_ / kSetAsideFolder);
    std::error_code error;
    std::filesystem::create_directories(root_ / kIncomingFolder, error);
    return !error && !win::IsLink(root_ / kIncomingFolder);
}

std::filesystem::path DriverCache::IncomingArchive() const {
    return root_ / kIncomingFolder / L"chromedriver-win64.zip";
}

std::filesystem::path DriverCache::IncomingDriver() const { return root_ / kIncomingFolder / kDriverFile; }

void DriverCache::ClearIncoming() const {
    if (Usable()) {
        win::RemoveTree(root_ / kIncomingFolder);
    }
}

Placing DriverCache::Place(const Version& version, const win::Sha256& hash, PlaceBy by) const {
    const std::filesystem::path folder = FolderOf(version);
    if (!Usable()) {
        return Placing::kFailed;
    }
    if (win::IsLink(folder)) {
        win::RemoveTree(folder);
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || win::IsLink(folder)) {
        return Placing::kFailed;
    }
    const bool placed = by == PlaceBy::kMoving ? MoveFileExW(IncomingDriver().c_str(), DriverOf(version).c_str(),
                                                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
                                               : CopyFileW(IncomingDriver().c_str(), DriverOf(version).c_str(), FALSE);
    if (!placed) {
        const DWORD error = GetLastError();
        return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ? Placing::kHeld : Placing::kFailed;
    }
    win::PendingFile record(RecordOf(version));
    return record.Write(HexOf(hash)) && record.Keep() ? Placing::kPlaced : Placing::kFailed;
}

void DriverCache::Remove(const Version& version) const {
    if (Usable()) {
        win::RemoveTree(FolderOf(version));
    }
}

bool DriverCache::SetAside(const Version& version) const {
    const std::filesystem::path folder = FolderOf(version);
    if (!Usable()) {
        return false;
    }
    win::RemoveTree(folder);
    if (GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES) {
        return true;
    }
    // Wine moves what a link points to, not the link.
    if (win::IsLink(folder)) {
        return false;
    }
    const std::filesystem::path aside = root_ / kSetAsideFolder;
    std::error_code error;
    std::filesystem::create_directories(aside, error);
    if (error || win::IsLink(aside)) {
        return false;
    }
    // A name of its own each time: an earlier one may still be there.
    const std::string name = version.Text() + "-" + std::to_string(GetTickCount64());
    return MoveFileExW(folder.c_str(), (aside / name).c_str(), 0) != 0;
}

void DriverCache::Prune(const Version& kept, std::size_t count) const {
    std::size_t others = 1;
    for (const Version& version : AllVersions()) {
        if (version != kept && others++ >= count) {
            Remove(version);
        }
    }
}

}  // namespace velmo::driver

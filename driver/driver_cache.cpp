#include "driver/driver_cache.h"

#include <windows.h>

#include <algorithm>
#include <functional>
#include <system_error>

namespace velmo::driver {
namespace {

constexpr wchar_t kDriverFile[] = L"chromedriver.exe";
constexpr wchar_t kIncomingFolder[] = L"incoming";

}  // namespace

std::vector<Version> DriverCache::AllVersions() const {
    std::vector<Version> versions;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(root_, error), end; !error && entry != end; entry.increment(error)) {
        // Only folders this program named: anything else is not a driver.
        if (const auto version = ParseVersion(entry->path().filename().string()); version && entry->is_directory()) {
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

std::filesystem::path DriverCache::DriverOf(const Version& version) const {
    return root_ / version.Text() / kDriverFile;
}

bool DriverCache::PrepareIncoming() const {
    ClearIncoming();
    std::error_code error;
    std::filesystem::create_directories(root_ / kIncomingFolder, error);
    return !error;
}

std::filesystem::path DriverCache::IncomingArchive() const {
    return root_ / kIncomingFolder / L"chromedriver-win64.zip";
}

std::filesystem::path DriverCache::IncomingDriver() const { return root_ / kIncomingFolder / kDriverFile; }

void DriverCache::ClearIncoming() const {
    std::error_code error;
    std::filesystem::remove_all(root_ / kIncomingFolder, error);
}

bool DriverCache::Place(const Version& version) const {
    std::error_code error;
    std::filesystem::create_directories(root_ / version.Text(), error);
    return !error && MoveFileExW(IncomingDriver().c_str(), DriverOf(version).c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

void DriverCache::Remove(const Version& version) const {
    std::error_code error;
    std::filesystem::remove_all(root_ / version.Text(), error);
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

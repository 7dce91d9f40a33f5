#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

#include "driver/driver_version.h"

namespace velmo::driver {

// The user's downloaded drivers, one folder per version:
// <root>\<version>\chromedriver.exe, and an incoming folder for the download
// under way. Failures to read or change it count as an empty cache.
class DriverCache {
public:
    explicit DriverCache(std::filesystem::path root) : root_(std::move(root)) {}

    // The cached versions of `major`, newest first.
    std::vector<Version> VersionsOf(int major) const;
    std::filesystem::path DriverOf(const Version& version) const;

    // Empties the folder where a download is kept and unpacked before it is
    // checked; false when it cannot be made.
    bool PrepareIncoming() const;
    std::filesystem::path IncomingArchive() const;
    std::filesystem::path IncomingDriver() const;
    void ClearIncoming() const;

    // Moves the checked incoming driver into its version's place.
    bool Place(const Version& version) const;
    void Remove(const Version& version) const;
    // Deletes every version but `kept` and the newest others, `count` in all.
    void Prune(const Version& kept, std::size_t count) const;

private:
    std::vector<Version> AllVersions() const;

    std::filesystem::path root_;
};

}  // namespace velmo::driver

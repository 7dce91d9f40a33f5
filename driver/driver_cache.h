#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <vector>

#include "driver/driver_version.h"
#include "win/file_hash.h"

namespace velmo::driver {

// How moving a driver into its place went: kHeld when another program, such
// as an antivirus program scanning it, had it open and would not let it move.
enum class Placing { kPlaced, kHeld, kFailed };

// How the incoming driver gets to its place: moved, or copied, for one that
// another program holds open and lets read but not move.
enum class PlaceBy { kMoving, kCopying };

// The user's downloaded drivers, one folder per version:
// <root>\<version>\chromedriver.exe with the SHA-256 recorded when it was
// placed, an incoming folder for the download under way, and a set-aside
// folder for versions Windows would not let go. Failures to read or change
// it count as an empty cache. It never follows a junction or
// symbolic link: where the root or the folder holding it is one, the cache
// is not used at all, and one below the root is removed as a link.
class DriverCache {
public:
    explicit DriverCache(std::filesystem::path root) : root_(std::move(root)) {}

    // The cached versions of `major`, newest first.
    std::vector<Version> VersionsOf(int major) const;
    std::filesystem::path DriverOf(const Version& version) const;

    // True when the version's folder, its driver or its record is a link.
    bool HasLink(const Version& version) const;
    // The hash recorded when the version was placed; nothing when there is
    // no readable record.
    std::optional<win::Sha256> RecordedHash(const Version& version) const;

    // Empties the folder where a download is kept and unpacked before it is
    // checked, and the set-aside folder as far as Windows lets it; false when
    // the first cannot be made.
    bool PrepareIncoming() const;
    std::filesystem::path IncomingArchive() const;
    std::filesystem::path IncomingDriver() const;
    void ClearIncoming() const;

    // Moves or copies the incoming driver into its version's place and
    // records its hash.
    Placing Place(const Version& version, const win::Sha256& hash, PlaceBy by = PlaceBy::kMoving) const;
    void Remove(const Version& version) const;
    // Removes the version, or, where Windows will not let its files go (a
    // file that is read-only, or that its access list keeps), moves its
    // folder into the set-aside folder, so that a new download can take its
    // place. False when it stays.
    bool SetAside(const Version& version) const;
    // Deletes every version but `kept` and the newest others, `count` in all.
    void Prune(const Version& kept, std::size_t count) const;

private:
    bool Usable() const;
    std::vector<Version> AllVersions() const;
    std::filesystem::path FolderOf(const Version& version) const;
    std::filesystem::path RecordOf(const Version& version) const;

    std::filesystem::path root_;
};

}  // namespace velmo::driver

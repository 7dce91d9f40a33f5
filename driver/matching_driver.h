#pragma once

#include <windows.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "driver/driver_cache.h"
#include "driver/driver_check.h"
#include "win/http_download.h"

namespace velmo::driver {

// Where drivers come from, and the limits on getting one.
struct DriverSources {
    // driver.exe beside the program.
    std::filesystem::path bundled;
    std::filesystem::path cache;
    // Chrome for Testing's index of the newest version of each milestone.
    std::wstring index_url;
    // Every address fetched for a driver (the index, the archive, each
    // redirect) starts with one of these.
    std::vector<std::wstring> url_prefixes;
    std::wstring publisher;
    // The key under the current user where a failed download's time is kept.
    std::wstring settings_key;
    win::DownloadLimits index_limits;
    win::DownloadLimits archive_limits;
    std::chrono::milliseconds version_limit{5000};
    // Between the tries of a new download's check and move while Windows or
    // an antivirus program holds it.
    std::chrono::milliseconds held_pause{2000};
};

// The sources the program uses; the cache is under the user's local
// application data.
DriverSources ProgramDriverSources();

// The driver to start: its file, held unchanged until it has started when it
// is one the program downloaded.
struct ChosenDriver {
    std::filesystem::path file;
    std::optional<CheckedDriver> held;
};

// Nothing for Chrome's version: a download is due, or it failed.
struct NoDriver {};

// What a search for the driver came to: the driver to start; one of Chrome's
// version that is there but held for now, which is kept and not downloaded
// again; or none.
using FoundDriver = std::variant<NoDriver, ChosenDriver, HeldDriver>;

// Told the number of each download step as it starts, counted from 1.
using DownloadStepReporter = std::function<void(int step_number)>;

// Finds the driver made for the installed Chrome: driver.exe when it is, else
// a checked one from the user's cache, else one downloaded from Chrome for
// Testing and checked; driver.exe whenever none of these works out.
class DriverFinder {
public:
    DriverFinder(DriverSources sources, HANDLE job);

    // driver.exe when its major is `chrome_major`, else a cached driver that
    // passes every check (one refused for good is deleted, one that may pass
    // later is kept and answered as held); NoDriver when a download is
    // needed. A cached driver that Windows denied this program at an earlier
    // start of this run is held no more: it is removed or set aside, and a
    // download is needed.
    FoundDriver FindReady(int chrome_major) const;

    // False for an hour after a download failed: start-up asks, a job that
    // needs a driver does not.
    bool MayDownload() const;

    // The download's steps, as the wait window names them.
    static std::vector<std::string> DownloadSteps(int chrome_major);

    // Downloads, unpacks, checks and caches the driver for `chrome_major`,
    // keeping the two newest versions. While Windows or an antivirus program
    // holds the new driver, its check and its move are tried again a few
    // times within the archive's whole limit; one still held at its check is
    // kept in its place for a later start to check, and one that will not
    // move is copied there. Nothing from a failed download is kept, and its
    // time is remembered.
    FoundDriver Download(int chrome_major, const DownloadStepReporter& report) const;

    ChosenDriver Bundled() const { return ChosenDriver{sources_.bundled, std::nullopt}; }

private:
    // Each check is tried again while the driver is held, until `deadline`
    // (a tick count; 0 for one try).
    FoundDriver CheckedFromCache(int chrome_major, ULONGLONG deadline) const;
    CheckResult CheckCached(const Version& version, ULONGLONG deadline) const;
    CheckResult CheckUntil(const std::filesystem::path& file, const Version& version,
                           const std::optional<win::Sha256>& recorded, ULONGLONG deadline) const;
    FoundDriver TryDownload(int chrome_major, const DownloadStepReporter& report) const;
    void RememberFailure() const;
    void ForgetFailure() const;
    // Notes a driver held because Windows denied this program its file: true
    // when it was so at an earlier start already.
    bool DeniedBefore(const HeldDriver& held) const;

    DriverSources sources_;
    DriverCache cache_;
    DriverCheck check_;
    // The files held for that reason so far. A start runs on one thread at a
    // time: start-up's, then each job's.
    mutable std::set<std::filesystem::path> denied_;
};

}  // namespace velmo::driver

#pragma once

#include <windows.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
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
    // later is kept); nothing when a download is needed.
    std::optional<ChosenDriver> FindReady(int chrome_major) const;

    // False for an hour after a download failed: start-up asks, a job that
    // needs a driver does not.
    bool MayDownload() const;

    // The download's steps, as the wait window names them.
    static std::vector<std::string> DownloadSteps(int chrome_major);

    // Downloads, unpacks, checks and caches the driver for `chrome_major`,
    // keeping the two newest versions; nothing from a failed download is
    // kept, and its time is remembered.
    std::optional<ChosenDriver> Download(int chrome_major, const DownloadStepReporter& report) const;

    ChosenDriver Bundled() const { return ChosenDriver{sources_.bundled, std::nullopt}; }

private:
    std::optional<ChosenDriver> CheckedFromCache(int chrome_major) const;
    CheckResult CheckCached(const Version& version) const;
    std::optional<ChosenDriver> TryDownload(int chrome_major, const DownloadStepReporter& report) const;
    void RememberFailure() const;
    void ForgetFailure() const;

    DriverSources sources_;
    DriverCache cache_;
    DriverCheck check_;
};

}  // namespace velmo::driver

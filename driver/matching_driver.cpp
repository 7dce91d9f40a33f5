/*
 * Finds a driver whose major version equals Chrome's, trying the bundled executable first, then
 * the cache, then a download. Cached and freshly downloaded drivers both reach the caller through
 * CheckedFromCache, so each has passed CheckDriver at its final place. Download records the time
 * of a failure in the registry and clears it on success, and MayDownload reads it. Download does
 * not consult that time itself, so a caller that wants the pause has to ask MayDownload first.
 */
#include "driver/matching_driver.h"

#include "build_settings.h"
#include "driver/driver_archive.h"
#include "driver/driver_index.h"
#include "win/handles.h"
#include "win/known_folder.h"
#include "win/registry.h"
#include "win/wide_text.h"

namespace velmo::driver {
namespace {

constexpr wchar_t kFailureValue[] = L"DriverDownloadFailed";
constexpr std::size_t kVersionsKept = 2;
// FILETIME counts 100-nanosecond intervals.
constexpr ULONGLONG kOneHour = 60ULL * 60 * 10'000'000;
constexpr std::uint64_t kMaxArchiveBytes = 64ULL * 1024 * 1024;
constexpr std::uint64_t kMaxIndexBytes = 8ULL * 1024 * 1024;
// Bounds the unpacked driver apart from the archive, since a small archive can unpack to far more
// than its own size.
constexpr std::uint64_t kMaxDriverBytes = 256ULL * 1024 * 1024;

// Counted from 1 in the order of DownloadSteps, so step n is described by the text at index n - 1;
// both must change together.
enum DownloadStep { kFindStep = 1, kDownloadStep, kCheckStep };

// Joins the two 32-bit halves, so high 1 and low 5 give 4294967301. The cast comes before the
// shift because shifting a 32-bit value by 32 is undefined.
ULONGLONG Now() {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    return (static_cast<ULONGLONG>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

}  // namespace

DriverSources ProgramDriverSources() {
    DriverSources sources;
    sources.bundled = L"driver.exe";
    sources.cache = win::KnownFolder(FOLDERID_LocalAppData) / L"VelmoAnalyzer" / L"drivers";
    sources.index_url = win::WidenAscii(build::kDriverIndexUrl);
    for (const char* prefix : build::kDriverSources) {
        sources.url_prefixes.push_back(win::WidenAscii(prefix));
    }
    sources.publisher = win::WidenAscii(build::kDriverPublisher);
    sources.settings_key = L"Software\\VelmoAnalyzer\\";
    sources.index_limits = {std::chrono::seconds(10), std::chrono::seconds(15), std::chrono::seconds(30),
                            kMaxIndexBytes};
    sources.archive_limits = {std::chrono::seconds(10), std::chrono::seconds(30), std::chrono::minutes(5),
                              kMaxArchiveBytes};
    return sources;
}

// The cache and the check read `sources_`, not the moved-from parameter, which works because
// `sources_` is declared first in the class and so initialised first.
DriverFinder::DriverFinder(DriverSources sources, HANDLE job)
    : sources_(std::move(sources)), cache_(sources_.cache), check_{sources_.publisher, job, sources_.version_limit} {}

std::optional<ChosenDriver> DriverFinder::FindReady(int chrome_major) const {
    const auto bundled = AskDriverVersion(sources_.bundled, check_.job, check_.version_limit);
    if (bundled && bundled->Major() == chrome_major) {
        return Bundled();
    }
    return CheckedFromCache(chrome_major);
}

std::optional<ChosenDriver> DriverFinder::CheckedFromCache(int chrome_major) const {
    for (const Version& version : cache_.VersionsOf(chrome_major)) {
        CheckResult result = CheckCached(version);
        if (auto* checked = std::get_if<CheckedDriver>(&result)) {
            // Braced initialisers run left to right, so the path is read before the checked driver
            // is moved from.
            return ChosenDriver{checked->File(), std::move(*checked)};
        }
        // A link or a missing hash counts as refused for good here; after a refusal of either kind
        // the loop goes on to the next version.
        if (std::get<Refusal>(result) != Refusal::kUnavailable) {
            cache_.Remove(version);
        }
    }
    return std::nullopt;
}

CheckResult DriverFinder::CheckCached(const Version& version) const {
    if (cache_.HasLink(version)) {
        return Refusal::kLink;
    }
    const auto recorded = cache_.RecordedHash(version);
    if (!recorded) {
        // Without a recorded hash there is nothing to compare the file with, so it is treated like
        // a changed one and the caller removes it.
        return Refusal::kChanged;
    }
    return CheckDriver(cache_.DriverOf(version), version, recorded, check_);
}

bool DriverFinder::MayDownload() const {
    const win::RegistryKey key = win::OpenOrCreateKey(sources_.settings_key.c_str());
    ULONGLONG failed = 0;
    DWORD size = sizeof(failed);
    // A key that cannot be opened, a missing value and a value of another type all read as no
    // failure recorded.
    if (!key ||
        RegGetValueW(key.Get(), nullptr, kFailureValue, RRF_RT_REG_QWORD, nullptr, &failed, &size) != ERROR_SUCCESS) {
        return true;
    }
    // After a failure at 10:00, the answer is still false at 10:59 and true from 11:00 on.
    const ULONGLONG now = Now();
    // A clock set back past the failure does not hold the download off.
    return now < failed || now - failed >= kOneHour;
}

void DriverFinder::RememberFailure() const {
    const win::RegistryKey key = win::OpenOrCreateKey(sources_.settings_key.c_str());
    const ULONGLONG now = Now();
    if (key) {
        RegSetValueExW(key.Get(), kFailureValue, 0, REG_QWORD, reinterpret_cast<const BYTE*>(&now), sizeof(now));
    }
}

void DriverFinder::ForgetFailure() const {
    const win::RegistryKey key = win::OpenOrCreateKey(sources_.settings_key.c_str());
    if (key) {
        RegDeleteValueW(key.Get(), kFailureValue);
    }
}

std::vector<std::string> DriverFinder::DownloadSteps(int chrome_major) {
    const std::string chrome = "Chrome " + std::to_string(chrome_major);
    return {"Finding the driver for " + chrome, "Getting the driver for " + chrome,
            "Checking the driver for " + chrome};
}

std::optional<ChosenDriver> DriverFinder::Download(int chrome_major, const DownloadStepReporter& report) const {
    auto chosen = TryDownload(chrome_major, report);
    // Runs on success and failure alike, so TryDownload can return early at any step without
    // tidying up.
    cache_.ClearIncoming();
    if (chosen) {
        ForgetFailure();
    } else {
        RememberFailure();
    }
    return chosen;
}

std::optional<ChosenDriver> DriverFinder::TryDownload(int chrome_major, const DownloadStepReporter& report) const {
    report(kFindStep);
    const auto index = win::DownloadText(sources_.index_url, sources_.url_prefixes, sources_.index_limits);
    const auto download = index ? FindDriverDownload(*index, chrome_major) : std::nullopt;
    if (!download || !cache_.PrepareIncoming()) {
        return std::nullopt;
    }
    report(kDownloadStep);
    if (!win::DownloadToFile(win::WidenAscii(download->url.c_str()), sources_.url_prefixes, cache_.IncomingArchive(),
                             sources_.archive_limits) ||
        !ExtractDriverMember(cache_.IncomingArchive(), cache_.IncomingDriver(), kMaxDriverBytes)) {
        return std::nullopt;
    }
    report(kCheckStep);
    // Checked where it was unpacked, before it is moved into place with the
    // SHA-256 taken there, and once more in its place, as every cached driver
    // is before it runs; it is let go in between, since a held file cannot
    // move.
    std::optional<win::Sha256> hash;
    // `result` lives only as long as this if statement, which is what releases the file before
    // Place; just the hash is carried out.
    if (const CheckResult result = CheckDriver(cache_.IncomingDriver(), download->version, std::nullopt, check_);
        const auto* checked = std::get_if<CheckedDriver>(&result)) {
        hash = checked->Hash();
    }
    if (!hash || !cache_.Place(download->version, *hash)) {
        return std::nullopt;
    }
    // Reached only once the new version is in place, so a download that fails earlier prunes
    // nothing.
    cache_.Prune(download->version, kVersionsKept);
    // This can still come back empty when the check in place fails, and Download then records a
    // failure.
    return CheckedFromCache(chrome_major);
}

}  // namespace velmo::driver

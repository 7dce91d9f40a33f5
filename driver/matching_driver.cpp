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
constexpr std::uint64_t kMaxDriverBytes = 256ULL * 1024 * 1024;
constexpr int kHeldTries = 4;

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

// Runs `attempt` until `held` no longer says so of its result, at most
// kHeldTries times, `pause` apart, and never pausing past `deadline`.
template <typename Attempt, typename Held>
auto TryWhileHeld(const Attempt& attempt, const Held& held, ULONGLONG deadline, std::chrono::milliseconds pause) {
    auto result = attempt();
    for (int tries = 1;
         tries < kHeldTries && held(result) && GetTickCount64() + static_cast<ULONGLONG>(pause.count()) < deadline;
         ++tries) {
        Sleep(static_cast<DWORD>(pause.count()));
        result = attempt();
    }
    return result;
}

// What the check of an unpacked driver leaves once the file is let go, as it
// must be to move: whether it was refused, and how it was held when it was.
struct UnpackedCheck {
    bool refused = false;
    std::optional<HeldDriver> held;
};

UnpackedCheck LetGo(CheckResult check) {
    if (auto* held = std::get_if<HeldDriver>(&check)) {
        return UnpackedCheck{false, std::move(*held)};
    }
    return UnpackedCheck{std::holds_alternative<Refusal>(check), std::nullopt};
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

FoundDriver DriverFinder::FindReady(int chrome_major) const {
    const auto bundled = AskDriverVersion(sources_.bundled, check_.job, check_.version_limit);
    if (bundled && bundled->Major() == chrome_major) {
        return Bundled();
    }
    return CheckedFromCache(chrome_major, 0);
}

FoundDriver DriverFinder::CheckedFromCache(int chrome_major, ULONGLONG deadline) const {
    FoundDriver found = NoDriver{};
    for (const Version& version : cache_.VersionsOf(chrome_major)) {
        CheckResult result = CheckCached(version, deadline);
        if (auto* checked = std::get_if<CheckedDriver>(&result)) {
            return ChosenDriver{checked->File(), std::move(*checked)};
        }
        if (auto* held = std::get_if<HeldDriver>(&result)) {
            // Never "held" twice: it is replaced by a new download.
            if (DeniedBefore(*held)) {
                if (cache_.SetAside(version)) {
                    denied_.erase(held->file);
                }
            } else if (std::holds_alternative<NoDriver>(found)) {
                found = std::move(*held);
            }
        } else {
            // Set aside where Windows keeps it, so that a new download can
            // take its place.
            cache_.SetAside(version);
        }
    }
    return found;
}

CheckResult DriverFinder::CheckCached(const Version& version, ULONGLONG deadline) const {
    if (cache_.HasLink(version)) {
        return Refusal::kLink;
    }
    const auto recorded = cache_.RecordedHash(version);
    if (!recorded) {
        return Refusal::kChanged;
    }
    return CheckUntil(cache_.DriverOf(version), version, recorded, deadline);
}

CheckResult DriverFinder::CheckUntil(const std::filesystem::path& file, const Version& version,
                                     const std::optional<win::Sha256>& recorded, ULONGLONG deadline) const {
    return TryWhileHeld([&] { return CheckDriver(file, version, recorded, check_); },
                        [](const CheckResult& result) { return std::holds_alternative<HeldDriver>(result); }, deadline,
                        sources_.held_pause);
}

bool DriverFinder::DeniedBefore(const HeldDriver& held) const {
    return held.system_error == ERROR_ACCESS_DENIED && !denied_.insert(held.file).second;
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

FoundDriver DriverFinder::Download(int chrome_major, const DownloadStepReporter& report) const {
    FoundDriver found = TryDownload(chrome_major, report);
    cache_.ClearIncoming();
    if (const auto* held = std::get_if<HeldDriver>(&found)) {
        DeniedBefore(*held);
    }
    // A driver that was downloaded but is held is no failed download.
    if (std::holds_alternative<NoDriver>(found)) {
        RememberFailure();
    } else {
        ForgetFailure();
    }
    return found;
}

FoundDriver DriverFinder::TryDownload(int chrome_major, const DownloadStepReporter& report) const {
    report(kFindStep);
    const auto index = win::DownloadText(sources_.index_url, sources_.url_prefixes, sources_.index_limits);
    const auto download = index ? FindDriverDownload(*index, chrome_major) : std::nullopt;
    if (!download || !cache_.PrepareIncoming()) {
        return NoDriver{};
    }
    report(kDownloadStep);
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(sources_.archive_limits.whole.count());
    if (!win::DownloadToFile(win::WidenAscii(download->url.c_str()), sources_.url_prefixes, cache_.IncomingArchive(),
                             sources_.archive_limits)) {
        return NoDriver{};
    }
    const auto unpacked = ExtractDriverMember(cache_.IncomingArchive(), cache_.IncomingDriver(), kMaxDriverBytes);
    if (!unpacked) {
        return NoDriver{};
    }
    report(kCheckStep);
    // Checked where it was unpacked to be the bytes written there, before it
    // is moved into place with their SHA-256 recorded, and once more in its
    // place, as every cached driver is before it runs. One whose check is
    // held is placed all the same, for a later start to check in its place;
    // one that another program will not let move is copied there.
    const UnpackedCheck check = LetGo(CheckUntil(cache_.IncomingDriver(), download->version, unpacked, deadline));
    if (check.refused) {
        return NoDriver{};
    }
    Placing placed =
        TryWhileHeld([&] { return cache_.Place(download->version, *unpacked); },
                     [](Placing placing) { return placing == Placing::kHeld; }, deadline, sources_.held_pause);
    if (placed == Placing::kHeld) {
        placed = cache_.Place(download->version, *unpacked, PlaceBy::kCopying);
    }
    if (placed != Placing::kPlaced) {
        // Where Windows refused it, as an antivirus program that took it away
        // does, the player is told so, naming it where it was refused.
        if (check.held && check.held->system_error != ERROR_SUCCESS) {
            return HeldDriver{
                .file = cache_.IncomingDriver(), .hash = unpacked, .system_error = check.held->system_error};
        }
        return NoDriver{};
    }
    cache_.Prune(download->version, kVersionsKept);
    if (check.held) {
        return HeldDriver{
            .file = cache_.DriverOf(download->version), .hash = unpacked, .system_error = check.held->system_error};
    }
    return CheckedFromCache(chrome_major, deadline);
}

}  // namespace velmo::driver

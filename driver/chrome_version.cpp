#include "driver/chrome_version.h"

#include <windows.h>

#include <array>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "driver/chrome_places.h"
#include "win/file_version.h"
#include "win/registry.h"

namespace velmo::driver {
namespace {

constexpr wchar_t kAppPathKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\chrome.exe";
constexpr wchar_t kLastRunKey[] = L"Software\\Google\\Chrome\\BLBeacon\\";
constexpr std::size_t kLastRunLength = 100;

std::vector<std::filesystem::path> ChromeExeCandidates() {
    std::vector<std::filesystem::path> candidates;
    for (const std::filesystem::path& folder : ChromeInstallFolders()) {
        candidates.push_back(folder / L"chrome.exe");
    }
    for (const HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        if (const auto named = win::ReadRegistryText(root, kAppPathKey, nullptr); named && !named->empty()) {
            candidates.emplace_back(*named);
        }
    }
    return candidates;
}

// The first chrome.exe whose version can be read, and that version.
std::optional<std::pair<std::filesystem::path, Version>> ChromeExe() {
    for (const std::filesystem::path& chrome : ChromeExeCandidates()) {
        if (const auto parts = win::FileVersion(chrome)) {
            return std::pair(chrome, Version{{static_cast<int>((*parts)[0]), static_cast<int>((*parts)[1]),
                                              static_cast<int>((*parts)[2]), static_cast<int>((*parts)[3])}});
        }
    }
    return std::nullopt;
}

// The version Chrome recorded at its last run for this user: empty when
// there is none. A missing key counts as a missing value, so the key is
// created; nothing only when it can be neither opened nor created.
std::optional<std::wstring> LastRunVersion() {
    const win::RegistryKey key = win::OpenOrCreateKey(kLastRunKey);
    if (!key) {
        return std::nullopt;
    }
    std::array<wchar_t, kLastRunLength + 1> version{};
    win::ReadRegistryString(key.Get(), L"version", version.data(), kLastRunLength);
    return version.data();
}

}  // namespace

InstalledChrome FindInstalledChrome() {
    if (auto chrome = ChromeExe()) {
        return InstalledChrome{true, std::move(chrome->second), std::move(chrome->first)};
    }
    const std::optional<std::wstring> last_run = LastRunVersion();
    return InstalledChrome{!last_run || !last_run->empty(), last_run ? ParseVersion(*last_run) : std::nullopt,
                           std::nullopt};
}

}  // namespace velmo::driver

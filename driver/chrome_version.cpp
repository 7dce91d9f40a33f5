#include "driver/chrome_version.h"

#include <windows.h>

#include <filesystem>
#include <vector>

#include "win/file_version.h"
#include "win/known_folder.h"
#include "win/registry.h"

namespace velmo::driver {
namespace {

constexpr wchar_t kAppPathKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\chrome.exe";
constexpr wchar_t kLastRunKey[] = L"Software\\Google\\Chrome\\BLBeacon";

std::vector<std::filesystem::path> ChromeExeCandidates() {
    std::vector<std::filesystem::path> candidates;
    for (const HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        if (const auto named = win::ReadRegistryText(root, kAppPathKey, nullptr); named && !named->empty()) {
            candidates.emplace_back(*named);
        }
    }
    for (const KNOWNFOLDERID& id : {FOLDERID_ProgramFiles, FOLDERID_ProgramFilesX86, FOLDERID_LocalAppData}) {
        if (const std::filesystem::path folder = win::KnownFolder(id); !folder.empty()) {
            candidates.push_back(folder / L"Google" / L"Chrome" / L"Application" / L"chrome.exe");
        }
    }
    return candidates;
}

}  // namespace

std::optional<Version> InstalledChromeVersion() {
    for (const std::filesystem::path& chrome : ChromeExeCandidates()) {
        if (const auto parts = win::FileVersion(chrome)) {
            return Version{{static_cast<int>((*parts)[0]), static_cast<int>((*parts)[1]), static_cast<int>((*parts)[2]),
                            static_cast<int>((*parts)[3])}};
        }
    }
    const auto last_run = win::ReadRegistryText(HKEY_CURRENT_USER, kLastRunKey, L"version");
    return last_run ? ParseVersion(*last_run) : std::nullopt;
}

}  // namespace velmo::driver

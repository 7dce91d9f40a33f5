#include "driver/chrome_places.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "win/environment.h"

namespace velmo::driver {
namespace {

constexpr const wchar_t* kInstallRoots[] = {L"LOCALAPPDATA", L"ProgramFiles", L"ProgramFiles(x86)", L"ProgramW6432"};
constexpr const wchar_t* kBrowserFolders[] = {L"Google\\Chrome\\Application",
                                              L"Google\\Chrome for Testing\\Application", L"Chromium\\Application"};
constexpr const wchar_t* kBrowserFiles[] = {L"chrome.exe", L"chromium.exe"};

std::vector<std::filesystem::path> UnderInstallRoots(const wchar_t* folder) {
    std::vector<std::filesystem::path> folders;
    for (const wchar_t* root : kInstallRoots) {
        if (const std::wstring path = win::EnvironmentText(root); !path.empty()) {
            folders.push_back(std::filesystem::path(path) / folder);
        }
    }
    return folders;
}

// PATH's folders, each without the quotes it may be written in.
std::vector<std::filesystem::path> PathFolders() {
    std::vector<std::filesystem::path> folders;
    const std::wstring path = win::EnvironmentText(L"PATH");
    for (std::size_t start = 0; start <= path.size();) {
        const std::size_t end = std::min(path.find(L';', start), path.size());
        std::wstring_view folder = std::wstring_view(path).substr(start, end - start);
        if (folder.size() >= 2 && folder.front() == L'"' && folder.back() == L'"') {
            folder = folder.substr(1, folder.size() - 2);
        }
        if (!folder.empty()) {
            folders.emplace_back(folder);
        }
        start = end + 1;
    }
    return folders;
}

bool Exists(const std::filesystem::path& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// As Windows compares names: whole, in any case.
bool SameFile(const std::filesystem::path& one, const std::filesystem::path& other) {
    std::error_code ignored;
    const std::wstring first = std::filesystem::absolute(one, ignored).lexically_normal().wstring();
    const std::wstring second = std::filesystem::absolute(other, ignored).lexically_normal().wstring();
    return CompareStringOrdinal(first.c_str(), static_cast<int>(first.size()), second.c_str(),
                                static_cast<int>(second.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

std::vector<std::filesystem::path> ChromeInstallFolders() { return UnderInstallRoots(kBrowserFolders[0]); }

std::optional<std::filesystem::path> BrowserTheDriverFinds(const std::filesystem::path& driver) {
    std::error_code ignored;
    const std::filesystem::path own_folder = std::filesystem::absolute(driver, ignored).parent_path();
    for (const wchar_t* file : kBrowserFiles) {
        if (Exists(own_folder / file)) {
            return own_folder / file;
        }
    }
    std::vector<std::filesystem::path> folders;
    for (const wchar_t* folder : kBrowserFolders) {
        const auto under = UnderInstallRoots(folder);
        folders.insert(folders.end(), under.begin(), under.end());
    }
    const auto path = PathFolders();
    folders.insert(folders.end(), path.begin(), path.end());
    for (const wchar_t* file : kBrowserFiles) {
        for (const std::filesystem::path& folder : folders) {
            if (Exists(folder / file)) {
                return folder / file;
            }
        }
    }
    return std::nullopt;
}

std::optional<std::filesystem::path> BrowserToName(const std::optional<std::filesystem::path>& chrome,
                                                   const std::filesystem::path& driver) {
    if (!chrome) {
        return std::nullopt;
    }
    const auto found = BrowserTheDriverFinds(driver);
    return found && SameFile(*found, *chrome) ? std::nullopt : chrome;
}

}  // namespace velmo::driver

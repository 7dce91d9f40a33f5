#pragma once

#include <windows.h>

#include <deque>
#include <filesystem>
#include <string>

#include "tests/driver/scratch_folder.h"
#include "tests/support/environment_setting.h"
#include "win/handles.h"

namespace velmo::test {

inline constexpr wchar_t kAppPathKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\chrome.exe";
inline constexpr wchar_t kStandInChromeBuiltVersion[] = L"156.0.7000.12";

// Chrome's places as a test's own, for this owner's life: the variables
// naming the install folders, and PATH, name scratch folders, and the current
// user's and the computer's registry are scratch keys, so that no other test
// program in the prefix sees this one's Chromes.
class ScratchChromePlaces {
public:
    ScratchChromePlaces();
    ~ScratchChromePlaces();
    ScratchChromePlaces(const ScratchChromePlaces&) = delete;
    ScratchChromePlaces& operator=(const ScratchChromePlaces&) = delete;

    // Empties every place.
    void Clear() const;

    // A scratch folder for anything else, such as one App Paths names:
    // `relative` below the places.
    std::filesystem::path Folder(const std::wstring& relative) const { return places_.Path() / relative; }
    // Where Chrome installs itself (`product` "Google\\Chrome") under the
    // install folder `root` ("AppData\\Local", "Program Files", ...).
    std::filesystem::path Under(const wchar_t* root, const wchar_t* product = L"Google\\Chrome") const;
    // The folder PATH names.
    std::filesystem::path OnPath() const { return Folder(L"Tools"); }

    // The stand-in chrome.exe at `file`: as built, or another version of the
    // same length in its fixed numbers and in its text, as Chrome's own block
    // names both.
    static void PutChrome(const std::filesystem::path& file, const wchar_t* version = kStandInChromeBuiltVersion);
    // App Paths' entry for chrome.exe under `root`, naming `file`.
    static void NameInAppPaths(HKEY root, const std::filesystem::path& file);

private:
    static win::RegistryKey ScratchKey(const std::wstring& name);

    ScratchFolder places_{L"velmo-chrome"};
    std::deque<EnvironmentSetting> environment_;
    win::RegistryKey user_;
    win::RegistryKey machine_;
};

}  // namespace velmo::test

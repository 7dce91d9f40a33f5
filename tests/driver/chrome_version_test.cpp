#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "driver/chrome_places.h"
#include "driver/chrome_version.h"
#include "tests/driver/scratch_chrome_places.h"
#include "tests/driver/test_drivers.h"

namespace velmo::test {
namespace {

constexpr wchar_t kLastRunKey[] = L"Software\\Google\\Chrome\\BLBeacon";
// As long as the built one, so that it takes its place in the version block.
constexpr wchar_t kOlderVersion[] = L"155.0.6900.40";

void SetText(HKEY root, const wchar_t* key, const wchar_t* name, const std::wstring& text) {
    RegSetKeyValueW(root, key, name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

class ChromeVersionTest : public testing::Test {
protected:
    const ScratchChromePlaces places_;
};

struct ChromeCase {
    const char* what;
    // The version of the chrome.exe in each place, or none there.
    const wchar_t* for_the_user;
    const wchar_t* for_all_users;
    const wchar_t* in_program_files_x86;
    const wchar_t* where_app_paths_names_it;
    // The version Chrome recorded at its last run, or none.
    const wchar_t* last_run;
    bool found;
    // Null means that no version at all is to be reported.
    const char* expected;
};

TEST_F(ChromeVersionTest, ChromeIsFoundAsTheDriverFindsItAndTheLastRunVersionOnlyStandsIn) {
    const wchar_t* const built = kStandInChromeBuiltVersion;
    const wchar_t* const older = kOlderVersion;
    const ChromeCase cases[] = {
        {"updated past its last run, installed for the user alone", built, nullptr, nullptr, nullptr, older, true,
         "156.0.7000.12"},
        {"updated past its last run, where App Paths names it", nullptr, nullptr, nullptr, built, older, true,
         "156.0.7000.12"},
        {"installed for all users, never run by this user", nullptr, built, nullptr, nullptr, nullptr, true,
         "156.0.7000.12"},
        {"a 32-bit Chrome installed for all users", nullptr, nullptr, built, nullptr, nullptr, true, "156.0.7000.12"},
        {"installed for the user and for all users, the user's older", older, built, nullptr, nullptr, nullptr, true,
         "155.0.6900.40"},
        {"installed for all users, and elsewhere where App Paths names it", nullptr, built, nullptr, older, nullptr,
         true, "156.0.7000.12"},
        {"no chrome.exe found", nullptr, nullptr, nullptr, nullptr, older, true, "155.0.6900.40"},
        {"no chrome.exe found, a last run that names no version", nullptr, nullptr, nullptr, nullptr, L"unknown", true,
         nullptr},
        {"no chrome.exe found, no last run", nullptr, nullptr, nullptr, nullptr, nullptr, false, nullptr},
    };
    for (const ChromeCase& c : cases) {
        SCOPED_TRACE(c.what);
        places_.Clear();
        if (c.for_the_user) {
            ScratchChromePlaces::PutChrome(places_.Under(L"AppData\\Local"), c.for_the_user);
        }
        if (c.for_all_users) {
            ScratchChromePlaces::PutChrome(places_.Under(L"Program Files"), c.for_all_users);
        }
        if (c.in_program_files_x86) {
            ScratchChromePlaces::PutChrome(places_.Under(L"Program Files (x86)"), c.in_program_files_x86);
        }
        if (c.where_app_paths_names_it) {
            const auto chrome = places_.Folder(L"Chrome Beta") / L"chrome.exe";
            ScratchChromePlaces::PutChrome(chrome, c.where_app_paths_names_it);
            ScratchChromePlaces::NameInAppPaths(HKEY_LOCAL_MACHINE, chrome);
        }
        if (c.last_run) {
            SetText(HKEY_CURRENT_USER, kLastRunKey, L"version", c.last_run);
        }
        const driver::InstalledChrome chrome = driver::FindInstalledChrome();
        EXPECT_EQ(chrome.found, c.found);
        ASSERT_EQ(chrome.version.has_value(), c.expected != nullptr);
        if (chrome.version) {
            EXPECT_EQ(chrome.version->Text(), c.expected);
        }
    }
}

TEST_F(ChromeVersionTest, ASessionNamesTheChromeFoundOnlyWhereTheDriverWouldStartAnotherOrNone) {
    const std::filesystem::path driver = places_.Folder(L"VelmoAnalyzer") / L"driver.exe";
    const std::filesystem::path elsewhere = places_.Folder(L"Apps\\Chrome Zo\u00eb") / L"chrome.exe";
    const std::filesystem::path for_the_user = places_.Under(L"AppData\\Local");
    const std::filesystem::path chromium = places_.Under(L"Program Files", L"Chromium");
    const auto named_by_app_paths = [](const std::filesystem::path& chrome) {
        ScratchChromePlaces::PutChrome(chrome);
        ScratchChromePlaces::NameInAppPaths(HKEY_CURRENT_USER, chrome);
    };
    const struct {
        const char* what;
        std::function<void()> arrange;
        std::optional<std::filesystem::path> named;
    } cases[] = {
        {"installed for the user", [&] { ScratchChromePlaces::PutChrome(for_the_user); }, std::nullopt},
        {"installed for all users", [&] { ScratchChromePlaces::PutChrome(places_.Under(L"Program Files")); },
         std::nullopt},
        {"only where the user's App Paths names it", [&] { named_by_app_paths(elsewhere); }, elsewhere},
        {"where App Paths names it, in Chromium's folder", [&] { named_by_app_paths(chromium); }, std::nullopt},
        {"where App Paths names it, in a folder on PATH", [&] { named_by_app_paths(places_.OnPath() / L"chrome.exe"); },
         std::nullopt},
        {"where App Paths names it, in Chromium's folder, with Chrome for Testing before it",
         [&] {
             named_by_app_paths(chromium);
             ScratchChromePlaces::PutChrome(places_.Under(L"Program Files", L"Google\\Chrome for Testing"));
         },
         chromium},
        {"installed for the user, and a chrome.exe beside the driver",
         [&] {
             ScratchChromePlaces::PutChrome(for_the_user);
             ScratchChromePlaces::PutChrome(driver.parent_path() / L"chrome.exe");
         },
         for_the_user},
        {"only its last run recorded", [] { SetText(HKEY_CURRENT_USER, kLastRunKey, L"version", kOlderVersion); },
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        places_.Clear();
        std::filesystem::create_directories(driver.parent_path());
        c.arrange();
        const driver::InstalledChrome chrome = driver::FindInstalledChrome();
        ASSERT_TRUE(chrome.found);
        EXPECT_EQ(driver::BrowserToName(chrome.file, driver), c.named);
    }
}

}  // namespace
}  // namespace velmo::test

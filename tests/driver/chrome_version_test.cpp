#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "driver/chrome_version.h"
#include "tests/driver/scratch_folder.h"
#include "tests/driver/test_drivers.h"
#include "tests/support/environment_setting.h"
#include "win/handles.h"

namespace velmo::test {
namespace {

constexpr wchar_t kAppPathKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\chrome.exe";
constexpr wchar_t kLastRunKey[] = L"Software\\Google\\Chrome\\BLBeacon";
constexpr wchar_t kScratchKey[] = L"Software\\VelmoAnalyzerTest\\ChromePlaces";
constexpr wchar_t kBuiltVersion[] = L"156.0.7000.12";
// As long as the built one, so that it takes its place in the version block.
constexpr wchar_t kOlderVersion[] = L"155.0.6900.40";

// The environment variables Chrome's install folders are named by, and the
// folder each stands for on a 64-bit Windows.
const std::array<std::pair<const wchar_t*, const wchar_t*>, 4> kInstallRoots = {{
    {L"LOCALAPPDATA", L"AppData\\Local"},
    {L"ProgramFiles", L"Program Files"},
    {L"ProgramFiles(x86)", L"Program Files (x86)"},
    {L"ProgramW6432", L"Program Files"},
}};

void SetText(HKEY root, const wchar_t* key, const wchar_t* name, const std::wstring& text) {
    RegSetKeyValueW(root, key, name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

void ReplaceAll(std::string& bytes, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = bytes.find(from, at)) != std::string::npos; at += to.size()) {
        bytes.replace(at, from.size(), to);
    }
}

std::string Utf16Bytes(const wchar_t* text) {
    return std::string(reinterpret_cast<const char*>(text), std::wcslen(text) * sizeof(wchar_t));
}

std::string Dword(DWORD value) { return std::string(reinterpret_cast<const char*>(&value), sizeof(value)); }

// The stand-in chrome.exe at `file`: as built, or made the older version in
// its fixed numbers and in its text, as Chrome's own block names both.
void PutChrome(const std::filesystem::path& file, const wchar_t* version) {
    std::string bytes = FileBytes(StandInChrome());
    if (std::wcscmp(version, kOlderVersion) == 0) {
        ReplaceAll(bytes, Utf16Bytes(kBuiltVersion), Utf16Bytes(kOlderVersion));
        // The file and product versions, each as two DWORDs, after the fixed
        // block's signature and its structure version.
        const std::string built = Dword(MAKELONG(0, 156)) + Dword(MAKELONG(12, 7000));
        const std::string older = Dword(MAKELONG(0, 155)) + Dword(MAKELONG(40, 6900));
        const std::size_t fixed = bytes.find(Dword(VS_FFI_SIGNATURE) + Dword(VS_FFI_STRUCVERSION));
        ASSERT_NE(fixed, std::string::npos);
        ASSERT_EQ(bytes.compare(fixed + 8, 16, built + built), 0);
        bytes.replace(fixed + 8, 16, older + older);
    }
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Chrome's places as the test's own: the install folders' environment
// variables name scratch folders, and the current user's and the computer's
// registry are scratch keys, so that no other test program in the prefix
// sees this one's Chromes.
class ChromeVersionTest : public testing::Test {
protected:
    void SetUp() override {
        for (const auto& [variable, folder] : kInstallRoots) {
            environment_.emplace_back(variable, (places_.Path() / folder).wstring());
        }
        user_ = ScratchKey(L"\\User");
        machine_ = ScratchKey(L"\\Machine");
        ASSERT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, user_.Get()), ERROR_SUCCESS);
        ASSERT_EQ(RegOverridePredefKey(HKEY_LOCAL_MACHINE, machine_.Get()), ERROR_SUCCESS);
    }
    void TearDown() override {
        RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
        user_ = win::RegistryKey();
        machine_ = win::RegistryKey();
        RegDeleteTreeW(HKEY_CURRENT_USER, kScratchKey);
        environment_.clear();
    }

    static win::RegistryKey ScratchKey(const std::wstring& name) {
        HKEY key = nullptr;
        RegCreateKeyExW(HKEY_CURRENT_USER, (kScratchKey + name).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr);
        return win::RegistryKey(key);
    }

    void Clear() const {
        RegDeleteTreeW(user_.Get(), nullptr);
        RegDeleteTreeW(machine_.Get(), nullptr);
        for (const auto& entry : std::filesystem::directory_iterator(places_.Path())) {
            std::filesystem::remove_all(entry.path());
        }
    }

    // Where Chrome installs itself under the install folder `root`.
    std::filesystem::path ChromeUnder(const wchar_t* root) const {
        return places_.Path() / root / L"Google" / L"Chrome" / L"Application" / L"chrome.exe";
    }

    ScratchFolder places_{L"velmo-chrome"};
    std::deque<EnvironmentSetting> environment_;
    win::RegistryKey user_;
    win::RegistryKey machine_;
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
    const char* expected;
};

TEST_F(ChromeVersionTest, ChromeIsFoundAsTheDriverFindsItAndTheLastRunVersionOnlyStandsIn) {
    const wchar_t* const built = kBuiltVersion;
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
        Clear();
        if (c.for_the_user) {
            PutChrome(ChromeUnder(L"AppData\\Local"), c.for_the_user);
        }
        if (c.for_all_users) {
            PutChrome(ChromeUnder(L"Program Files"), c.for_all_users);
        }
        if (c.in_program_files_x86) {
            PutChrome(ChromeUnder(L"Program Files (x86)"), c.in_program_files_x86);
        }
        if (c.where_app_paths_names_it) {
            const auto chrome = places_.Path() / L"Chrome Beta" / L"chrome.exe";
            PutChrome(chrome, c.where_app_paths_names_it);
            SetText(HKEY_LOCAL_MACHINE, kAppPathKey, nullptr, chrome.wstring());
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

}  // namespace
}  // namespace velmo::test

/*
 * Checks where InstalledChromeVersion gets its answer, using a chrome.exe and registry values laid
 * out for the purpose. The version of a chrome.exe that is found wins over the recorded last run,
 * which counts when there is no such file. The fixture changes HKEY_CURRENT_USER and the local
 * application data folder, so it saves the recorded version first and puts it back at the end.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>

#include "driver/chrome_version.h"
#include "tests/driver/scratch_folder.h"
#include "tests/driver/test_drivers.h"
#include "win/known_folder.h"
#include "win/registry.h"

namespace velmo::test {
namespace {

constexpr wchar_t kAppPathKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\chrome.exe";
constexpr wchar_t kLastRunKey[] = L"Software\\Google\\Chrome\\BLBeacon";

// A null name writes the key's default value. The size is in bytes and includes the terminating
// null: "156" takes (3 + 1) * 2 = 8 bytes with Windows' two-byte wchar_t.
void SetText(const wchar_t* key, const wchar_t* name, const std::wstring& text) {
    RegSetKeyValueW(HKEY_CURRENT_USER, key, name, REG_SZ, text.c_str(),
                    static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

// Chrome's traces in the test prefix, as a case lays them out; the
// recorded last-run version, which the program's other tests set, comes
// back afterwards.
class ChromeVersionTest : public testing::Test {
protected:
    void SetUp() override {
        // Has to come before Clear, which deletes this value.
        last_run_ = win::ReadRegistryText(HKEY_CURRENT_USER, kLastRunKey, L"version");
        Clear();
    }
    void TearDown() override {
        Clear();
        // When no version was recorded beforehand, the value stays absent instead of being written
        // as empty text.
        if (last_run_) {
            SetText(kLastRunKey, L"version", *last_run_);
        }
    }

    void Clear() const {
        // The App Paths key goes as a whole, but of the last-run key just the version value is
        // removed.
        RegDeleteTreeW(HKEY_CURRENT_USER, kAppPathKey);
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kLastRunKey, L"version");
        // Two steps up from Google\Chrome\Application is the Google folder, which is removed with
        // its contents. A folder that does not exist is no error here.
        std::filesystem::remove_all(UserChromeFolder().parent_path().parent_path());
    }

    // Where Chrome installs itself for one user only.
    static std::filesystem::path UserChromeFolder() {
        return win::KnownFolder(FOLDERID_LocalAppData) / L"Google" / L"Chrome" / L"Application";
    }

    std::optional<std::wstring> last_run_;
    ScratchFolder elsewhere_{L"velmo-chrome"};
};

struct ChromeCase {
    const char* what;
    // Where chrome.exe is put, or nowhere.
    enum { kNowhere, kWhereAppPathsNamesIt, kInTheUsersFolder } chrome;
    // Null leaves the last-run version unrecorded.
    const wchar_t* last_run;
    // Null means that no version at all is to be reported.
    const char* expected;
};

TEST_F(ChromeVersionTest, ChromeExeNamesTheVersionAndTheLastRunOneOnlyStandsIn) {
    const ChromeCase cases[] = {
        {"updated past its last run, where App Paths names it", ChromeCase::kWhereAppPathsNamesIt, L"155.0.6900.40",
         "156.0.7000.12"},
        {"updated past its last run, installed for the user alone", ChromeCase::kInTheUsersFolder, L"155.0.6900.40",
         "156.0.7000.12"},
        {"no chrome.exe found", ChromeCase::kNowhere, L"155.0.6900.40", "155.0.6900.40"},
        {"no chrome.exe found, no last run", ChromeCase::kNowhere, nullptr, nullptr},
    };
    for (const ChromeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one test, so what the case before laid out must go first.
        Clear();
        if (c.chrome == ChromeCase::kWhereAppPathsNamesIt) {
            const auto chrome = elsewhere_.Path() / L"Chrome Beta" / L"chrome.exe";
            std::filesystem::create_directories(chrome.parent_path());
            // Clear does not empty elsewhere_, so a copy may overwrite; the copy into the user's
            // folder below needs no such option because Clear has just removed that folder.
            std::filesystem::copy_file(StandInChrome(), chrome, std::filesystem::copy_options::overwrite_existing);
            // App Paths keeps the program's full path in the key's default value, hence the null
            // name.
            SetText(kAppPathKey, nullptr, chrome.wstring());
        } else if (c.chrome == ChromeCase::kInTheUsersFolder) {
            std::filesystem::create_directories(UserChromeFolder());
            std::filesystem::copy_file(StandInChrome(), UserChromeFolder() / L"chrome.exe");
        }
        if (c.last_run) {
            SetText(kLastRunKey, L"version", c.last_run);
        }
        const auto version = driver::InstalledChromeVersion();
        // Stops on a mismatch, so that c.expected is not null when the texts are compared.
        ASSERT_EQ(version.has_value(), c.expected != nullptr);
        if (version) {
            EXPECT_EQ(version->Text(), c.expected);
        }
    }
}

}  // namespace
}  // namespace velmo::test

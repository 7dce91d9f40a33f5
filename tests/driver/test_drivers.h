#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "driver/chrome_version.h"
#include "driver/matching_driver.h"

namespace velmo::test {

// A folder the build puts beside the test programs, such as "test-drivers".
std::filesystem::path BuiltTestFolder(const std::string& name);

// Where the test drivers are: copies of the stand-in driver named for what
// they are (unsigned-156.exe, signed-156.exe, bundled-149.exe, ...).
std::filesystem::path TestDriver(const std::string& name);

// What the test driver at `address` ("127.0.0.1:PORT") says of itself: its
// answer to GET /status, empty when none came.
std::string StatusAt(const std::string& address);

// The whole of a file, as bytes.
std::string FileBytes(const std::filesystem::path& file);

// A test driver's SHA-256 as sha256sum wrote it: 64 lowercase hex digits.
std::string TestDriverHash(const std::string& name);

// Puts the test driver `driver` in `cache` as `version`, with its hash
// recorded beside it, as a download leaves it.
void PutInCache(const std::filesystem::path& cache, const std::string& driver, const std::string& version);

// The ids of the processes that run the program file `program`.
std::vector<DWORD> ProcessesRunning(const std::filesystem::path& program);

// A chrome.exe stand-in whose version block names 156.0.7000.12, as Chrome's
// own names its version.
std::filesystem::path StandInChrome();

// Chrome of the major `major` as start-up finds it where the driver finds it
// too; without a major, one whose version is unknown.
inline driver::InstalledChrome ChromeOf(std::optional<int> major) {
    if (!major) {
        return driver::InstalledChrome{true, std::nullopt, std::nullopt};
    }
    return driver::InstalledChrome{true, driver::Version{{*major, 0, 7000, 12}}, std::nullopt};
}

// The organisation the test drivers' good signer certificate names.
inline constexpr wchar_t kTestPublisher[] = L"Velmo Test Drivers";

// Where the tests' driver sources keep a failed download's time.
inline constexpr wchar_t kTestDriverSettingsKey[] = L"Software\\VelmoAnalyzerTest\\Drivers\\";

// The program's driver sources as a test sets them: driver.exe a copy of the
// test driver `bundled` in `program_folder`, the cache in its "cache" folder,
// the index at `index_url` and every download under the index's folder, the
// test publisher and settings key, and time limits of a second or so (a
// tenth of one between the tries of a held download).
driver::DriverSources TestDriverSources(const std::filesystem::path& program_folder, const std::string& bundled,
                                        const std::string& index_url);

// The throwaway root the test drivers are signed under, a DER file.
std::filesystem::path TestDriversRoot();

// Trusts the throwaway root in `certificate`, a DER file, in the current
// user's root store of the test prefix; false when it could not. The root
// stays there: test programs running side by side rely on the same roots,
// and Wine lets another program's removal reach even a running check.
bool TrustTestRoot(const std::filesystem::path& certificate);

// Trusts throwaway roots before a test program's first test. Wine's chain
// engine reads the root store once, at the process's first chain check, and
// never sees a root added after that.
class TrustedTestRoots : public testing::Environment {
public:
    explicit TrustedTestRoots(std::vector<std::filesystem::path> certificates);
    void SetUp() override;

private:
    std::vector<std::filesystem::path> certificates_;
};

}  // namespace velmo::test

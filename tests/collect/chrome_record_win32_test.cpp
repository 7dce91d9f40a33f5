/*
 * Checks how the gadget job completes a driver's mismatch message with the Chrome version in the
 * current user's registry. Each case writes or removes that version, lets a fake driver refuse the
 * session and compares the job's message. The fixture saves the former value first and puts it
 * back afterwards, and since the registry is shared, these tests must not run beside others that
 * use the same value.
 */
#include <windows.h>

#include <array>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "collect/gadget_job.h"
#include "collect/sign_in.h"
#include "tests/collect/demo_account.h"
#include "tests/webdriver/fake_driver.h"
#include "tests/webdriver/mismatch_replies.h"

namespace velmo::collect {

using records::GadgetRecord;
using records::ResultText;

namespace {

constexpr wchar_t kChromeKey[] = L"Software\\Google\\Chrome\\BLBeacon";

// Gives nullopt when the value is absent, is not a string or does not fit the buffer.
std::optional<std::wstring> ChromeVersion() {
    std::array<wchar_t, 101> version{};
    // The registry call counts bytes, not characters: 101 characters of two bytes are 202.
    DWORD size = static_cast<DWORD>(version.size() * sizeof(wchar_t));
    if (RegGetValueW(HKEY_CURRENT_USER, kChromeKey, L"version", RRF_RT_REG_SZ, nullptr, version.data(), &size) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    return std::wstring(version.data());
}

// Without a version only the value is deleted and the key stays, so ChromeVersion then gives
// nullopt.
void SetChromeVersion(const std::optional<std::wstring>& version) {
    if (!version) {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kChromeKey, L"version");
        return;
    }
    // The size is in bytes and includes the terminating null: "149.0.7000.12" has 13 characters,
    // so 14 times 2 gives 28.
    RegSetKeyValueW(HKEY_CURRENT_USER, kChromeKey, L"version", REG_SZ, version->c_str(),
                    static_cast<DWORD>((version->size() + 1) * sizeof(wchar_t)));
}

// The version Chrome records for the current user, and what a job says when
// the driver names only its own version.
struct ChromeRecord {
    const char* name;
    std::optional<std::wstring> version;
    const char* driver_words;
    std::string message;
};

// Puts the test's record in place of the Wine prefix's, which it restores.
class ChromeRecordTest : public testing::TestWithParam<ChromeRecord> {
protected:
    void SetUp() override { SetChromeVersion(GetParam().version); }
    void TearDown() override { SetChromeVersion(saved_); }

    // Read while the fixture is constructed, which GoogleTest does before it calls SetUp, so this
    // is the value from before the test's own.
    const std::optional<std::wstring> saved_ = ChromeVersion();
};

TEST_P(ChromeRecordTest, CompletesTheDriversWords) {
    test::FakeDriver driver;
    driver.Script("POST", "/session", {200, test::WireMismatchReply(GetParam().driver_words)});
    JobSettings settings = ProductJobSettings();
    settings.driver_address = driver.Address();
    ResultText result;
    EXPECT_EQ(GadgetJob(test::AccountRecord<GadgetRecord>(), result, settings), kJobEndedEarly);
    EXPECT_EQ(result.Utf8(), GetParam().message);
}

// Only the major number reaches the message, so 149.0.7000.12 gives 149. When the driver names the
// browser too, its 156 wins over the recorded 149. A missing record and one without a number both
// lead to the connection message.
INSTANTIATE_TEST_SUITE_P(Records, ChromeRecordTest,
                         testing::Values(ChromeRecord{"Recorded", L"149.0.7000.12", test::kDriverVersionOnly,
                                                      DriverMismatchMessage(150, 149)},
                                         ChromeRecord{"DriverNamesTheBrowserToo", L"149.0.7000.12", test::kBothVersions,
                                                      DriverMismatchMessage(150, 156)},
                                         ChromeRecord{"NotRecorded", std::nullopt, test::kDriverVersionOnly,
                                                      std::string(kNoWebDriverMessage)},
                                         ChromeRecord{"NoVersionNumber", L"unknown", test::kDriverVersionOnly,
                                                      std::string(kNoWebDriverMessage)}),
                         [](const testing::TestParamInfo<ChromeRecord>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmo::collect

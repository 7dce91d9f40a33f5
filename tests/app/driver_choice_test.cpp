/*
 * Checks which driver is used for a given Chrome major version: the driver.exe beside the program,
 * or a download that shows its steps in a wait window and falls back to driver.exe when it fails.
 * The finder gets a scratch program folder and a local download site, and the tests compare the
 * chosen file, the site's request count and the lines a second thread reads from the screen. The
 * last test covers how a version text becomes a major number.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "app/driver_choice.h"
#include "app/wait_window.h"
#include "tests/app/desktop.h"
#include "tests/app/main_window_fixture.h"
#include "tests/app/screen.h"
#include "tests/driver/driver_download_site.h"
#include "tests/driver/scratch_folder.h"
#include "tests/driver/test_drivers.h"
#include "tests/driver/zip_writer.h"
#include "win/child_process.h"

namespace velmo::test {
namespace {

class DriverChoiceTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // Removed before and after each test, so that nothing stored under the key steers the next
        // one.
        RegDeleteTreeW(HKEY_CURRENT_USER, kTestDriverSettingsKey);
    }
    void TearDown() override {
        RegDeleteTreeW(HKEY_CURRENT_USER, kTestDriverSettingsKey);
        MainWindowTest::TearDown();
    }

    driver::DriverSources Sources(const std::string& bundled) const {
        return TestDriverSources(program_.Path(), bundled, site_.BaseUrl() + "/index.json");
    }

    ScratchFolder program_{L"velmo-driver-choice"};
    DriverDownloadSite site_;
    // Declared last and so closed first: processes still in the job end before the site and the
    // folder go.
    win::ScopedHandle job_ = win::KillOnCloseJob();
};

TEST_F(DriverChoiceTest, AMatchingDriverExeStartsWithoutAWaitWindowOrARequest) {
    Open();
    const driver::DriverFinder finder(Sources("bundled-156"), job_.Get());
    const driver::ChosenDriver chosen = app::ChooseDriver(window_, finder, 156);
    EXPECT_EQ(chosen.file, program_.Path() / "driver.exe");
    EXPECT_EQ(FindWindowW(app::kWaitWindowClass, nullptr), nullptr);
    EXPECT_EQ(site_.Requests(), 0);
}

TEST_F(DriverChoiceTest, TheWaitWindowNamesTheDownloadStepsAndAFailureFallsBackToDriverExe) {
    const std::string index =
        R"({"milestones":{"156":{"version":"156.0.7000.12","downloads":{"chromedriver":[{"platform":"win64","url":")" +
        site_.BaseUrl() + R"(/chromedriver-win64.zip"}]}}}})";
    site_.Serve("/index.json", index);
    // The archive never comes: the step stays on screen until its time limit.
    site_.Stall("/chromedriver-win64.zip");
    Open();
    std::vector<std::wstring> lines;
    bool owner_disabled = false;
    // ChooseDriver keeps this thread until it is done, so another one has to read the wait window.
    std::thread watcher([&] {
        HWND wait = WaitForWindow(app::kWaitWindowClass);
        while (wait && IsWindow(wait)) {
            const std::wstring line = TextOf(wait);
            if (!line.empty() && std::find(lines.begin(), lines.end(), line) == lines.end()) {
                lines.push_back(line);
                // One sighting of the disabled main window is enough; later lines cannot undo it.
                owner_disabled = owner_disabled || !IsWindowEnabled(window_);
                SavePng(CaptureScreen(WindowRect(window_)), "screenshots/driver_download.png");
            }
            Sleep(20);
        }
    });
    // The bundled driver is for 149, so asking for 156 sends the finder to the site.
    const driver::DriverFinder finder(Sources("bundled-149"), job_.Get());
    const driver::ChosenDriver chosen = app::ChooseDriver(window_, finder, 156);
    // The watcher fills lines and owner_disabled without a lock, so they may be read only after
    // the join.
    watcher.join();
    EXPECT_NE(std::find(lines.begin(), lines.end(), L"Getting the driver for Chrome 156 (2 of 3)"), lines.end());
    EXPECT_TRUE(owner_disabled);
    EXPECT_TRUE(IsWindowEnabled(window_));
    EXPECT_EQ(chosen.file, program_.Path() / "driver.exe");
    EXPECT_FALSE(finder.MayDownload()) << "the failure is remembered";
}

TEST(ChromeMajorTest, OnlyAVersionGivesAMajor) {
    EXPECT_EQ(app::ChromeMajor(L"156.0.7000.12"), 156);
    EXPECT_EQ(app::ChromeMajor(L"156"), 156);
    EXPECT_EQ(app::ChromeMajor(std::nullopt), std::nullopt);
    EXPECT_EQ(app::ChromeMajor(L""), std::nullopt);
    // Cut to its low byte, 0x0131 becomes 0x31, the digit 1, and the text would pass as 156.01.
    EXPECT_EQ(app::ChromeMajor(L"156.0\x0131"), std::nullopt) << "a character that narrows to a digit";
    EXPECT_EQ(app::ChromeMajor(L"Chrome 156"), std::nullopt);
}

}  // namespace
}  // namespace velmo::test

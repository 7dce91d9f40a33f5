#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "app/browser_driver.h"
#include "app/driver_launch.h"
#include "app/driver_refusal.h"
#include "app/job_runner.h"
#include "app/product_jobs.h"
#include "app/wait_window.h"
#include "build_settings.h"
#include "collect/job_settings.h"
#include "driver/chrome_version.h"
#include "net/socket_library.h"
#include "tests/app/desktop.h"
#include "tests/app/main_window_fixture.h"
#include "tests/app/screen.h"
#include "tests/app/shown_message.h"
#include "tests/collect/browser_fixture.h"
#include "tests/collect/demo_account.h"
#include "tests/driver/driver_download_site.h"
#include "tests/driver/refused_opens.h"
#include "tests/driver/refused_starts.h"
#include "tests/driver/scratch_chrome_places.h"
#include "tests/driver/scratch_folder.h"
#include "tests/driver/test_drivers.h"
#include "tests/driver/zip_writer.h"
#include "tests/webdriver/fake_driver.h"
#include "win/loopback_port.h"
#include "win/tcp_listeners.h"
#include "win/wide_text.h"

namespace velmo::test {
namespace {

constexpr char kVersion156[] = "156.0.7000.12";

testing::Environment* const kTrustedRoots =
    testing::AddGlobalTestEnvironment(new TrustedTestRoots({TestDriversRoot()}));

class BrowserDriverTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        RegDeleteTreeW(HKEY_CURRENT_USER, kTestDriverSettingsKey);
    }
    void TearDown() override {
        RegDeleteTreeW(HKEY_CURRENT_USER, kTestDriverSettingsKey);
        MainWindowTest::TearDown();
    }

    driver::DriverSources Sources(const std::string& bundled) const {
        return TestDriverSources(program_.Path(), bundled, site_.BaseUrl() + "/index.json");
    }

    void ServeIndex() {
        site_.Serve("/index.json", R"({"milestones":{"156":{"version":")" + std::string(kVersion156) +
                                       R"(","downloads":{"chromedriver":[{"platform":"win64","url":")" +
                                       site_.BaseUrl() + R"(/chromedriver-win64.zip"}]}}}})");
    }
    void ServeDriver(const std::string& driver) {
        ServeIndex();
        site_.Serve("/chromedriver-win64.zip",
                    ZipArchive({ZipMember{"chromedriver-win64/chromedriver.exe", FileBytes(TestDriver(driver))}}));
    }

    // Launches as start-up does, and notes what the wait window showed.
    std::optional<std::wstring> Launch(app::BrowserDriver& driver, const char* screenshot = nullptr) {
        std::atomic<bool> done{false};
        std::atomic<bool> watched{false};
        std::thread watcher([&] {
            while (!done) {
                HWND wait = FindWindowW(app::kWaitWindowClass, nullptr);
                const std::wstring line = wait && IsWindowVisible(wait) ? StepLineOf(wait) : std::wstring();
                if (!line.empty() && std::find(lines_.begin(), lines_.end(), line) == lines_.end()) {
                    lines_.push_back(line);
                    owner_disabled_ = owner_disabled_ || !IsWindowEnabled(window_);
                    if (screenshot) {
                        SavePng(CaptureScreen(WindowRect(window_)), screenshot);
                    }
                }
                Sleep(20);
            }
            watched = true;
        });
        auto failure = app::LaunchDriver(window_, driver, 156);
        done = true;
        // The watcher may be inside a call to the wait window's accessible
        // object, which only this thread answers.
        PumpUntil([&] { return watched.load(); }, milliseconds(10000));
        watcher.join();
        return failure;
    }

    const net::SocketLibrary sockets_;
    ScratchFolder program_{L"velmo-browser-driver"};
    DriverDownloadSite site_;
    std::vector<std::wstring> lines_;
    bool owner_disabled_ = false;
};

TEST_F(BrowserDriverTest, AMatchingDriverExeStartsOnItsOwnPortWithoutAWaitWindowOrARequest) {
    Open();
    app::BrowserDriver driver(Sources("bundled-156"), ChromeOf(156));
    EXPECT_EQ(Launch(driver), std::nullopt);
    EXPECT_TRUE(lines_.empty()) << "no wait window";
    EXPECT_EQ(site_.Requests(), 0);
    EXPECT_TRUE(driver.StepsBeforeJob().empty()) << "a job finds it running";
    const app::DriverReady ready = driver.Ready([](int) {});
    EXPECT_TRUE(ready.address.starts_with("127.0.0.1:")) << ready.address;
    EXPECT_NE(ready.address, "127.0.0.1:9515");
    EXPECT_NE(StatusAt(ready.address).find("stand-in 156.0.6999.0"), std::string::npos);
}

TEST_F(BrowserDriverTest, ADriverWhosePortIsAnotherProgramsOnBothLoopbackAddressesIsStartedAgainOnAFreePort) {
    int tables = 0;
    std::vector<int> picked;
    const auto free_port = [&] {
        picked.push_back(*win::FreeLoopbackPort());
        return std::optional(picked.back());
    };
    const auto listeners = [&] {
        auto table = win::ListeningSockets();
        // At first every socket is another program's.
        if (++tables == 1 && table) {
            for (win::TcpListener& listener : *table) {
                listener.owner = 4242;
            }
        }
        return table;
    };
    const app::DriverStartOptions options{.free_port = free_port, .listeners = listeners};
    app::BrowserDriver driver(Sources("bundled-156"), ChromeOf(156), options);
    ASSERT_EQ(driver.Launch([](int) {}), std::nullopt);
    const app::DriverReady ready = driver.Ready([](int) {});
    ASSERT_EQ(picked.size(), 1u) << "started once more, on a port of the program's";
    EXPECT_EQ(ready.address, "127.0.0.1:" + std::to_string(picked.front()));
    EXPECT_NE(StatusAt(ready.address).find("stand-in 156.0.6999.0"), std::string::npos);
}

TEST_F(BrowserDriverTest, TheMainWindowAnswersWhileStartUpAsksTheDriverForItsVersion) {
    // A download failed a moment ago: start-up only asks driver.exe, which
    // never answers, and the cache, which is empty.
    driver::DriverSources sources = Sources("silent");
    sources.version_limit = milliseconds(1500);
    const driver::DriverFinder failing(sources, nullptr);
    ASSERT_TRUE(std::holds_alternative<driver::NoDriver>(failing.Download(156, [](int) {})));
    Open();
    app::BrowserDriver driver(sources, ChromeOf(156));
    std::atomic<int> answered{0};
    std::atomic<bool> done{false};
    std::thread prober([&] {
        while (!done) {
            DWORD_PTR ignored = 0;
            answered += SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_BLOCK, 200, &ignored) != 0;
            Sleep(100);
        }
    });
    EXPECT_EQ(Launch(driver), std::nullopt) << "the program goes on without a driver";
    done = true;
    prober.join();
    EXPECT_GE(answered, 5) << "the main window answered throughout the version's time limit";
    EXPECT_TRUE(lines_.empty()) << "no wait window without a download";
}

TEST_F(BrowserDriverTest, TheWaitWindowShowsWhileADownloadRunsAndAFailureLeavesTheJobsToTry) {
    ServeIndex();
    // The archive never comes: the step stays on screen until its time limit.
    site_.Stall("/chromedriver-win64.zip");
    Open();
    app::BrowserDriver driver(Sources("bundled-149"), ChromeOf(156));
    EXPECT_EQ(Launch(driver, "screenshots/driver_download.png"), std::nullopt) << "the program goes on";
    EXPECT_NE(std::find(lines_.begin(), lines_.end(), L"Getting the driver for Chrome 156 (2 of 3)"), lines_.end());
    EXPECT_TRUE(owner_disabled_);
    EXPECT_TRUE(IsWindowEnabled(window_));
    EXPECT_EQ(driver.StepsBeforeJob(), driver::DriverFinder::DownloadSteps(156)) << "no driver runs";
    EXPECT_FALSE(driver::DriverFinder(Sources("bundled-149"), nullptr).MayDownload()) << "the failure is remembered";
}

TEST_F(BrowserDriverTest, AJobGetsTheDriverThatStartUpCouldNotAndThenFindsItRunning) {
    Open();
    app::BrowserDriver driver(Sources("bundled-149"), ChromeOf(156));
    ASSERT_EQ(Launch(driver), std::nullopt);
    ASSERT_FALSE(driver.StepsBeforeJob().empty());

    // A job tries even within the hour after a failure.
    ServeDriver("signed-156");
    std::vector<int> steps;
    const app::DriverReady ready = driver.Ready([&](int step) { steps.push_back(step); });
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3}));
    ASSERT_TRUE(ready.failure.empty());
    EXPECT_NE(StatusAt(ready.address).find(std::string("stand-in ") + kVersion156), std::string::npos);

    const int requests = site_.Requests();
    EXPECT_TRUE(driver.StepsBeforeJob().empty());
    EXPECT_EQ(driver.Ready([](int) {}).address, ready.address) << "the next job talks to the same driver";
    EXPECT_EQ(site_.Requests(), requests);
}

TEST_F(BrowserDriverTest, AJobThatCannotDownloadTheDriverSaysWhatToDo) {
    app::BrowserDriver driver(Sources("bundled-149"), ChromeOf(156));
    const app::DriverReady ready = driver.Ready([](int) {});
    EXPECT_TRUE(ready.address.empty());
    EXPECT_EQ(ready.failure,
              L"ERROR: The driver for Chrome 156 could not be downloaded. Check your internet connection and try "
              L"again, or download it from " +
                  win::WidenAscii(build::kDriverDownloadUrl) + L" and save it as driver.exe beside VelmoAnalyzer.exe.");
}

TEST_F(BrowserDriverTest, WithoutChromesVersionOnlyDriverExeIsStartedAndItsAbsenceEndsTheProgram) {
    app::BrowserDriver missing(Sources("bundled-149"), ChromeOf(std::nullopt));
    std::filesystem::remove(program_.Path() / "driver.exe");
    EXPECT_EQ(missing.Launch([](int) {}), L"ERROR: Failed to initialize WebDriver");
    EXPECT_EQ(site_.Requests(), 0);

    app::BrowserDriver present(Sources("bundled-149"), ChromeOf(std::nullopt));
    EXPECT_EQ(present.Launch([](int) {}), std::nullopt);
    EXPECT_NE(StatusAt(present.Ready([](int) {}).address).find("stand-in 149"), std::string::npos);
}

struct HeldCase {
    const char* what;
    // Windows' refusal of every start, if any.
    std::optional<DWORD> refusal;
    // Windows' refusal of every open of the cached driver, if any.
    std::optional<DWORD> open_refusal;
    milliseconds version_limit;
    std::wstring message;
};

TEST_F(BrowserDriverTest, AJobSaysWhatHoldsTheCachedDriverAndKeepsItWithoutADownload) {
    ServeDriver("unsigned-156");
    PutInCache(program_.Path() / "cache", "unsigned-156", kVersion156);
    const std::wstring cached = (program_.Path() / "cache" / kVersion156 / "chromedriver.exe").wstring();
    const std::wstring antivirus =
        L"ERROR: Your antivirus program did not let " + cached +
        L" run. Ask it to allow this file (and to restore it, if it was put in quarantine), then try again.";
    const HeldCase cases[] = {
        {"an antivirus program finds it infected", 225, std::nullopt, milliseconds(5000), antivirus},
        {"an antivirus program refuses its open", std::nullopt, 225, milliseconds(5000), antivirus},
        {"a policy of the computer blocks it", 1260, std::nullopt, milliseconds(5000),
         L"ERROR: A policy of this computer does not let " + cached +
             L" run. Ask your administrator to allow this file, then try again."},
        {"its --version answer does not come in time", std::nullopt, std::nullopt, milliseconds(0),
         L"ERROR: The driver for Chrome 156 was downloaded, but Windows or an antivirus program held " + cached +
             L". Wait a minute and try again; if this message comes back, ask your antivirus program to allow this "
             L"file."},
    };
    for (const HeldCase& c : cases) {
        SCOPED_TRACE(c.what);
        driver::DriverSources sources = Sources("bundled-149");
        sources.version_limit = c.version_limit;
        app::BrowserDriver driver(sources, ChromeOf(156));
        std::optional<RefusedStarts> refused;
        if (c.refusal) {
            refused.emplace(*c.refusal);
        }
        std::optional<RefusedOpens> refused_opens;
        if (c.open_refusal) {
            refused_opens.emplace(cached, *c.open_refusal);
        }
        const app::DriverReady ready = driver.Ready([](int) {});
        refused.reset();
        refused_opens.reset();
        EXPECT_TRUE(ready.address.empty());
        EXPECT_EQ(ready.failure, c.message);
        EXPECT_TRUE(FileBytes(cached) == FileBytes(TestDriver("unsigned-156"))) << "the cached copy is kept";
    }
    EXPECT_EQ(site_.Requests(), 0) << "nor downloaded again";
    app::BrowserDriver driver(Sources("bundled-149"), ChromeOf(156));
    const app::DriverReady ready = driver.Ready([](int) {});
    ASSERT_TRUE(ready.failure.empty());
    EXPECT_NE(StatusAt(ready.address).find(std::string("stand-in ") + kVersion156), std::string::npos)
        << "used once it may run";
}

TEST_F(BrowserDriverTest, ACachedDriverThatWindowsDeniesIsHeldForOneStartAndThenDownloadedAgain) {
    const std::filesystem::path cache = program_.Path() / "cache";
    const std::filesystem::path cached = cache / kVersion156 / "chromedriver.exe";
    const std::wstring wait_a_minute =
        L"ERROR: The driver for Chrome 156 was downloaded, but Windows or an antivirus program held " +
        cached.wstring() +
        L". Wait a minute and try again; if this message comes back, ask your antivirus program to allow this file.";
    const struct {
        const char* what;
        bool read_only;
        // Where the file Windows denied is afterwards, below the cache.
        const char* set_aside;
    } cases[] = {
        {"its access list denies the user read", false, nullptr},
        {"it is read-only too, so it cannot be removed", true, "set-aside"},
    };
    ServeDriver("unsigned-156");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(cache);
        PutInCache(cache, "unsigned-156", kVersion156);
        if (c.read_only) {
            SetFileAttributesW(cached.c_str(), FILE_ATTRIBUTE_READONLY);
        }
        const int requests = site_.Requests();
        const RefusedOpens denied(cached, ERROR_ACCESS_DENIED);
        app::BrowserDriver driver(Sources("bundled-149"), ChromeOf(156));

        EXPECT_EQ(driver.Ready([](int) {}).failure, wait_a_minute) << "held for the rest of the first start";
        EXPECT_EQ(site_.Requests(), requests);
        const app::DriverReady ready = driver.Ready([](int) {});
        EXPECT_EQ(ready.failure, L"") << "the second start is not told to wait a minute again";
        EXPECT_NE(StatusAt(ready.address).find(std::string("stand-in ") + kVersion156), std::string::npos);
        EXPECT_GT(site_.Requests(), requests) << "downloaded again";
        if (c.set_aside) {
            // Windows, unlike Wine, would not have let the download replace it.
            ASSERT_TRUE(std::filesystem::exists(cache / c.set_aside));
            EXPECT_FALSE(std::filesystem::is_empty(cache / c.set_aside));
            for (const auto& entry : std::filesystem::recursive_directory_iterator(cache / c.set_aside)) {
                SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
            }
        }
    }
}

// The program's own driver, but for where the jobs' sessions go.
class SessionsElsewhere : public app::JobDriver {
public:
    SessionsElsewhere(app::JobDriver& driver, std::string address) : driver_(driver), address_(std::move(address)) {}
    std::vector<std::string> StepsBeforeJob() const override { return driver_.StepsBeforeJob(); }
    app::DriverReady Ready(const app::StepReporter& report) override {
        app::DriverReady ready = driver_.Ready(report);
        ready.address = address_;
        return ready;
    }
    void End() override { driver_.End(); }

private:
    app::JobDriver& driver_;
    std::string address_;
};

// As JSON writes a path: each backslash escaped, the rest UTF-8 as it is.
std::string JsonPath(const std::filesystem::path& file) {
    std::string text;
    for (const char byte : win::Utf8FromWide(file.wstring())) {
        text += byte == '\\' ? std::string("\\\\") : std::string(1, byte);
    }
    return text;
}

TEST_F(BrowserDriverTest, AJobsSessionNamesTheChromeFoundWhereTheDriverWouldNotFindItAndIsAsBeforeElsewhere) {
    const ScratchChromePlaces places;
    const std::filesystem::path by_app_paths = places.Folder(L"Apps\\Chrome Zo\u00eb") / L"chrome.exe";
    const std::string options_before = R"({"args":["--headless=new","--disable-gpu","--window-size=1920,1080"])";
    const std::string today = R"({"desiredCapabilities":{"browserName":"chrome","goog:chromeOptions":)" +
                              options_before + R"(},"platform":"ANY","version":""},"requiredCapabilities":{}})";
    const struct {
        const char* what;
        std::filesystem::path chrome;
        bool in_app_paths;
        std::string body;
    } cases[] = {
        {"only where the user's App Paths names it", by_app_paths, true,
         R"({"desiredCapabilities":{"browserName":"chrome","goog:chromeOptions":)" + options_before + R"(,"binary":")" +
             JsonPath(by_app_paths) + R"("},"platform":"ANY","version":""},"requiredCapabilities":{}})"},
        {"installed for all users", places.Under(L"Program Files"), false, today},
    };
    Open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        places.Clear();
        ScratchChromePlaces::PutChrome(c.chrome);
        if (c.in_app_paths) {
            ScratchChromePlaces::NameInAppPaths(HKEY_CURRENT_USER, c.chrome);
        }
        app::BrowserDriver driver(Sources("bundled-156"), driver::FindInstalledChrome());
        // The session goes to a driver that records it, and the job ends at
        // its first page.
        FakeDriver recording;
        recording.Script("POST", "/session/s1/url", {500, R"({"status":13,"value":{"message":"no page"}})"});
        SessionsElsewhere sessions(driver, recording.Address());
        collect::JobSettings settings = collect::ProductJobSettings();
        settings.pacing = QuickPacing();
        MessageShownBy([&] {
            app::RunJob(window_, app::kSignUpJob, app::JobInput{AccountRecord<records::SignUpRecord>()},
                        app::JobFunctionsWith(settings), sessions);
        });
        const std::vector<RecordedRequest> asked = recording.Requests("POST", "/session");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked.front().body, c.body);
    }
}

TEST(DriverStartFailureTest, AntivirusAndPolicyRefusalsSayWhomToAsk) {
    const std::filesystem::path file = L"C:\\Programs\\VelmoAnalyzer\\driver.exe";
    const std::wstring antivirus =
        L"ERROR: Your antivirus program did not let C:\\Programs\\VelmoAnalyzer\\driver.exe run. Ask it to allow this "
        L"file (and to restore it, if it was put in quarantine), then try again.";
    const std::wstring policy =
        L"ERROR: A policy of this computer does not let C:\\Programs\\VelmoAnalyzer\\driver.exe "
        L"run. Ask your administrator to allow this file, then try again.";
    const struct {
        DWORD error;
        const std::wstring& expected;
    } cases[] = {
        {225, antivirus},  // a virus or unwanted software found in it
        {226, antivirus},  // removed as one
        {1260, policy},    // blocked by group policy or AppLocker
        {786, policy},     // software restriction policy
        {4551, policy},    // application control
        {4556, policy},    // Smart App Control
    };
    for (const auto& c : cases) {
        EXPECT_EQ(app::DriverStartFailure(c.error, file), c.expected) << c.error;
    }
    for (const DWORD other : {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_BAD_EXE_FORMAT}) {
        EXPECT_EQ(app::DriverStartFailure(other, file), L"ERROR: Failed to initialize WebDriver") << other;
    }
}

}  // namespace
}  // namespace velmo::test

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/browser_driver.h"
#include "app/job_runner.h"
#include "app/product_jobs.h"
#include "collect/game_site_pages.h"
#include "collect/job_steps.h"
#include "net/socket_library.h"
#include "service/gadget_update_request.h"
#include "tests/app/main_window_fixture.h"
#include "tests/collect/browser_fixture.h"
#include "tests/collect/demo_account.h"
#include "tests/driver/scratch_folder.h"
#include "tests/driver/test_drivers.h"
#include "tests/support/environment_setting.h"
#include "tests/support/fake_analyzer_service.h"
#include "tests/support/loopback_server.h"
#include "tests/support/query_comparison.h"
#include "win/handles.h"
#include "win/loopback_port.h"
#include "win/tcp_listeners.h"
#include "win/wide_text.h"

namespace velmo::test {
namespace {

using std::chrono::seconds;
using std::chrono::steady_clock;

constexpr wchar_t kHangEvent[] = L"Local\\VelmoStandInDriverHangs";

// The number of the gadget job's step of that name, counted from 1.
int GadgetStep(std::string_view name) {
    const auto found = std::find(collect::kGadgetJobSteps.begin(), collect::kGadgetJobSteps.end(), name);
    return static_cast<int>(found - collect::kGadgetJobSteps.begin()) + 1;
}

// Another program on a loopback port, which answers as a driver would and
// records what reaches it.
class Stranger {
public:
    Stranger()
        : server_([this](const httplib::Request& request, httplib::Response& response) {
              const std::lock_guard lock(mutex_);
              received_.push_back(request.method + " " + request.path);
              response.set_content(R"({"value":{"ready":true}})", "application/json");
          }) {}

    int Port() const { return std::stoi(server_.Address().substr(server_.Address().rfind(':') + 1)); }

    testing::AssertionResult ReceivedNothing() const {
        const std::lock_guard lock(mutex_);
        if (received_.empty()) {
            return testing::AssertionSuccess();
        }
        return testing::AssertionFailure()
               << received_.size() << " requests reached the other program, the first " << received_.front();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> received_;
    // Last: it answers on its own threads until it has gone.
    LoopbackServer server_;
};

// The real gadget job on the program's own driver: driver.exe is the stand-in
// that listens as chromedriver does and relays to the demo's chromedriver,
// the game site the demo's replica of it, and the analyzer service a fake
// that captures the upload. Chrome's version is unknown, so driver.exe is
// the driver.
class DriverJobTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        RegDeleteTreeW(HKEY_CURRENT_USER, kTestDriverSettingsKey);
        sources_ = TestDriverSources(program_.Path(), "bundled-149", "http://127.0.0.1:9/index.json");
        std::filesystem::copy_file(BuiltTestFolder("stand_in_driver.exe"), sources_.bundled,
                                   std::filesystem::copy_options::overwrite_existing);
        collect::JobSettings settings = collect::ProductJobSettings();
        settings.pacing = QuickPacing();
        settings.game_site = "http://127.0.0.1:" VELMO_DEMO_SITE_PORT "/complete";
        settings.service = service_.Endpoint(service::kGadgetUpdateLimits);
        settings.driver_limits.whole = kLimit;
        jobs_ = app::JobFunctionsWith(settings);
        // Each step of the job's own is told to the test as it starts.
        jobs_.gadget_update = [real = jobs_.gadget_update, this](std::unique_ptr<records::GadgetRecord> record,
                                                                 records::ResultText& result, const app::JobRun& run) {
            app::JobRun watched = run;
            watched.report = [&run, this](int step) {
                if (at_step_) {
                    at_step_(step);
                }
                run.report(step);
            };
            real(std::move(record), result, watched);
        };
        Open();
    }
    void TearDown() override {
        RegDeleteTreeW(HKEY_CURRENT_USER, kTestDriverSettingsKey);
        MainWindowTest::TearDown();
    }

    // What "Update Gadgets Data" ends with, as the program runs it.
    std::wstring UpdateGadgets(app::JobDriver& driver) {
        return app::RunJob(window_, app::kGadgetUpdateJob, app::JobInput{AccountRecord<records::GadgetRecord>()}, jobs_,
                           driver);
    }

    // One value of each page the job reads, as the replica's complete team
    // has it, in the last of `uploads` uploads.
    testing::AssertionResult UploadedTheCompleteTeam(std::size_t uploads = 1) {
        if (service_.Requests().size() != uploads) {
            return testing::AssertionFailure() << service_.Requests().size() << " uploads";
        }
        const std::string request = service_.LastRequest();
        for (const auto& [name, value] :
             {std::pair("a1", "123456"), std::pair("a13", "13"), std::pair("a14", "4455"), std::pair("a31", "6.5"),
              std::pair("a64", "18"), std::pair("a72", "10"), std::pair("a80", "0.981")}) {
            testing::AssertionResult match = ParameterIs(QueryOf(request), name, value);
            if (!match) {
                return match;
            }
        }
        return testing::AssertionSuccess();
    }

    // Well above the few seconds the browser takes to start on a busy machine.
    static constexpr auto kLimit = seconds(8);

    const net::SocketLibrary sockets_;
    ScratchFolder program_{L"velmo-driver-job"};
    driver::DriverSources sources_;
    FakeAnalyzerService service_;
    app::JobFunctions jobs_;
    std::function<void(int step)> at_step_;
};

TEST_F(DriverJobTest, ADriverThatBindsLateIsNotTakenForWhoeverHoldsThePortItWasGiven) {
    // Whoever took the first port the program picks before the driver could.
    const Stranger stranger;
    const int taken = stranger.Port();
    int picked = 0;
    const app::DriverStartOptions options{
        .answer_limit = seconds(2),
        .free_port = [&]() { return ++picked == 1 ? std::optional(taken) : win::FreeLoopbackPort(); },
    };
    // Its first start binds its port only after the answer limit.
    const EnvironmentSetting late(L"VELMO_STAND_IN_LATE_ONCE", (program_.Path() / "started-once").wstring());
    app::BrowserDriver driver(sources_, ChromeOf(std::nullopt), options);
    ASSERT_EQ(driver.Launch([](int) {}), std::nullopt);

    EXPECT_EQ(UpdateGadgets(driver), L"Gadgets update completed.");
    EXPECT_TRUE(UploadedTheCompleteTeam());
    EXPECT_EQ(picked, 2) << "the port it was given was taken, the next was its own";
    EXPECT_TRUE(stranger.ReceivedNothing());
}

TEST_F(DriverJobTest, ADriverLeftOnIpv6AloneIsReachedThereAndNotWhoeverHoldsItsNumberOnIpv4) {
    const Stranger stranger;
    const int number = stranger.Port();
    const EnvironmentSetting ipv6_alone(L"VELMO_STAND_IN_IPV6_PORT", std::to_wstring(number));
    // The owners Windows names, which Wine does not: the test's own socket on
    // 127.0.0.1, the driver's on ::1.
    const auto listeners = [this, number]() -> std::optional<std::vector<win::TcpListener>> {
        std::vector<win::TcpListener> table{
            {win::IpFamily::kIpv4, win::BoundTo::kLoopback, number, GetCurrentProcessId()}};
        for (const DWORD driver : ProcessesRunning(sources_.bundled)) {
            table.push_back({win::IpFamily::kIpv6, win::BoundTo::kLoopback, number, driver});
        }
        return table;
    };
    app::BrowserDriver driver(sources_, ChromeOf(std::nullopt), {.listeners = listeners});
    ASSERT_EQ(driver.Launch([](int) {}), std::nullopt);

    EXPECT_EQ(UpdateGadgets(driver), L"Gadgets update completed.");
    EXPECT_TRUE(UploadedTheCompleteTeam());
    EXPECT_TRUE(stranger.ReceivedNothing());
}

TEST_F(DriverJobTest, ADriverThatStopsAnsweringMidJobIsEndedWithItsBrowserAndTheNextJobGetsANewOne) {
    const win::ScopedHandle hang(CreateEventW(nullptr, TRUE, FALSE, kHangEvent));
    ASSERT_TRUE(hang);
    const EnvironmentSetting hangs(L"VELMO_STAND_IN_HANG_EVENT", kHangEvent);
    // The driver starts a browser of its own, as chromedriver starts Chrome.
    const std::filesystem::path browser_pid = program_.Path() / "browser.pid";
    const EnvironmentSetting browser(L"VELMO_STAND_IN_BROWSER", StandInChrome().wstring());
    const EnvironmentSetting pid_file(L"VELMO_STAND_IN_BROWSER_PID", browser_pid.wstring());
    app::BrowserDriver driver(sources_, ChromeOf(std::nullopt));
    ASSERT_EQ(driver.Launch([](int) {}), std::nullopt);
    steady_clock::time_point hung;
    win::ScopedHandle hung_browser;
    at_step_ = [&](int step) {
        if (step == GadgetStep("Next race")) {
            const DWORD pid = std::stoul(FileBytes(browser_pid));
            hung_browser = win::ScopedHandle(OpenProcess(SYNCHRONIZE, FALSE, pid));
            SetEvent(hang.Get());
            hung = steady_clock::now();
        }
    };

    const std::wstring first = UpdateGadgets(driver);
    const auto after_hanging = steady_clock::now() - hung;
    EXPECT_EQ(first, win::WidenAscii(collect::kPracticePage.message.data())) << "ended at the next page to open";
    EXPECT_LT(after_hanging, 2 * kLimit) << "within one request limit";
    EXPECT_TRUE(service_.Requests().empty());
    ASSERT_TRUE(hung_browser) << "the driver started its browser";
    EXPECT_EQ(WaitForSingleObject(hung_browser.Get(), 10000), static_cast<DWORD>(WAIT_OBJECT_0))
        << "the hung driver's browser ended with it";

    // The hung driver's process ran on; a new one answers.
    ResetEvent(hang.Get());
    at_step_ = nullptr;
    EXPECT_EQ(UpdateGadgets(driver), L"Gadgets update completed.");
    EXPECT_TRUE(UploadedTheCompleteTeam());
}

// Between two jobs the driver the first one used ends, as a crash ends it,
// with nothing of the program's told: the next job starts a new one.
TEST_F(DriverJobTest, AJobAfterTheDriverWasKilledRunsOnANewOne) {
    app::BrowserDriver driver(sources_, ChromeOf(std::nullopt));
    ASSERT_EQ(driver.Launch([](int) {}), std::nullopt);
    ASSERT_EQ(UpdateGadgets(driver), L"Gadgets update completed.");
    const std::vector<DWORD> used = ProcessesRunning(sources_.bundled);
    ASSERT_EQ(used.size(), 1u);
    const win::ScopedHandle killed(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, used.front()));
    ASSERT_TRUE(killed);
    TerminateProcess(killed.Get(), 1);
    ASSERT_EQ(WaitForSingleObject(killed.Get(), 5000), static_cast<DWORD>(WAIT_OBJECT_0));

    EXPECT_EQ(UpdateGadgets(driver), L"Gadgets update completed.");
    EXPECT_TRUE(UploadedTheCompleteTeam(2));
    const std::vector<DWORD> now = ProcessesRunning(sources_.bundled);
    ASSERT_EQ(now.size(), 1u);
    EXPECT_NE(now.front(), used.front()) << "a new driver runs";
}

}  // namespace
}  // namespace velmo::test

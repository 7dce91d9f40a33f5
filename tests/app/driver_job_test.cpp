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

    // One value of each page the job reads, as the replica's complete team has it.
    testing::AssertionResult UploadedTheCompleteTeam() {
        if (service_.Requests().size() != 1) {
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
    std::mutex mutex;
    std::vector<std::string> received;
    LoopbackServer stranger([&](const httplib::Request& request, httplib::Response& response) {
        const std::lock_guard lock(mutex);
        received.push_back(request.method + " " + request.path);
        response.set_content(R"({"value":{"ready":true}})", "application/json");
    });
    const int taken = std::stoi(stranger.Address().substr(stranger.Address().rfind(':') + 1));
    int picked = 0;
    const app::DriverStartOptions options{
        .answer_limit = seconds(2),
        .free_port = [&]() { return ++picked == 1 ? std::optional(taken) : win::FreeLoopbackPort(); },
    };
    // Its first start binds its port only after the answer limit.
    const EnvironmentSetting late(L"VELMO_STAND_IN_LATE_ONCE", (program_.Path() / "started-once").wstring());
    app::BrowserDriver driver(sources_, std::nullopt, options);
    ASSERT_EQ(driver.Launch([](int) {}), std::nullopt);

    EXPECT_EQ(UpdateGadgets(driver), L"Gadgets update completed.");
    EXPECT_TRUE(UploadedTheCompleteTeam());
    EXPECT_EQ(picked, 2) << "the port it was given was taken, the next was its own";
    const std::lock_guard lock(mutex);
    EXPECT_TRUE(received.empty()) << received.size() << " requests reached the other program, the first "
                                  << received.front();
}

TEST_F(DriverJobTest, ADriverThatStopsAnsweringMidJobIsEndedAndTheNextJobGetsANewOne) {
    const win::ScopedHandle hang(CreateEventW(nullptr, TRUE, FALSE, kHangEvent));
    ASSERT_TRUE(hang);
    const EnvironmentSetting hangs(L"VELMO_STAND_IN_HANG_EVENT", kHangEvent);
    app::BrowserDriver driver(sources_, std::nullopt);
    ASSERT_EQ(driver.Launch([](int) {}), std::nullopt);
    steady_clock::time_point hung;
    at_step_ = [&](int step) {
        if (step == GadgetStep("Next race")) {
            SetEvent(hang.Get());
            hung = steady_clock::now();
        }
    };

    const std::wstring first = UpdateGadgets(driver);
    const auto after_hanging = steady_clock::now() - hung;
    EXPECT_EQ(first, win::WidenAscii(collect::kPracticePage.message.data())) << "ended at the next page to open";
    EXPECT_LT(after_hanging, 2 * kLimit) << "within one request limit";
    EXPECT_TRUE(service_.Requests().empty());

    // The hung driver's process ran on; a new one answers.
    ResetEvent(hang.Get());
    at_step_ = nullptr;
    EXPECT_EQ(UpdateGadgets(driver), L"Gadgets update completed.");
    EXPECT_TRUE(UploadedTheCompleteTeam());
}

}  // namespace
}  // namespace velmo::test

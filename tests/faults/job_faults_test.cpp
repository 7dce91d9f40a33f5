#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "collect/gadget_job.h"
#include "collect/game_site_pages.h"
#include "collect/sign_in.h"
#include "service/gadget_update_request.h"
#include "tests/collect/browser_fixture.h"
#include "tests/collect/demo_account.h"
#include "tests/collect/driver_proxy.h"
#include "tests/faults/faulty_site.h"
#include "tests/faults/private_driver.h"
#include "tests/support/fake_analyzer_service.h"
#include "tests/support/query_comparison.h"
#include "tests/support/test_peers.h"

namespace velmo::collect {
namespace {

using records::GadgetRecord;
using records::ResultText;
using service::kGadgetUpdateLimits;
using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr std::string_view kCompleted = "Gadgets update completed.";

// The gadget job with the demo account, short pacing, the replica's complete
// team behind a relay that can fail, and a service that captures the upload.
// A fault is switched on as the named step begins.
class JobFaultTest : public testing::Test {
protected:
    JobFaultTest() : site_(test::PeerAddress("replica_site")) {
        settings_.game_site = site_.GameSite("complete");
        settings_.service = service_.Endpoint(kGadgetUpdateLimits);
        settings_.progress = [this](const StepProgress& step) {
            if (step.name == fault_step_ && fault_) {
                fault_();
            }
        };
    }

    void At(std::string_view step, std::function<void()> fault) {
        fault_step_ = step;
        fault_ = std::move(fault);
    }

    std::uint32_t RunGadgetJob() {
        const auto start = std::chrono::steady_clock::now();
        const std::uint32_t status = GadgetJob(test::AccountRecord<GadgetRecord>(), result_, settings_);
        elapsed_ = std::chrono::steady_clock::now() - start;
        return status;
    }

    // Each parameter, masked where it carries a credential.
    testing::AssertionResult Uploaded(const std::vector<std::pair<std::string, std::string>>& parameters) {
        if (service_.Requests().size() != 1) {
            return testing::AssertionFailure() << "not exactly one upload";
        }
        const std::string request = service_.LastRequest();
        const std::string_view query = test::QueryOf(request);
        for (const auto& [name, value] : parameters) {
            testing::AssertionResult match = test::ParameterIs(query, name, value);
            if (!match) {
                return match;
            }
        }
        return testing::AssertionSuccess();
    }

    test::FakeAnalyzerService service_;
    test::FaultySite site_;
    JobSettings settings_ = test::QuickSettings();
    ResultText result_;
    std::chrono::steady_clock::duration elapsed_{};
    std::string_view fault_step_;
    std::function<void()> fault_;
};

struct SiteStop {
    const char* name;
    std::string_view step;
    // Empty for the sign-in page's message, which names the site.
    std::string_view message;
};

void PrintTo(const SiteStop& fault, std::ostream* out) { *out << fault.name; }

class SiteStopTest : public JobFaultTest, public testing::WithParamInterface<SiteStop> {};

// A step that reads the page already shown still works; the next page that
// has to be opened ends the job without an upload.
TEST_P(SiteStopTest, EndsTheJobAtTheNextPageToOpen) {
    At(GetParam().step, [this] { site_.Stop(); });
    const std::string message =
        GetParam().message.empty() ? GameSiteConnectionMessage(settings_.game_site) : std::string(GetParam().message);
    EXPECT_EQ(RunGadgetJob(), kJobEndedEarly);
    EXPECT_EQ(result_.Utf8(), message);
    EXPECT_TRUE(service_.Requests().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SiteStopTest,
    testing::Values(SiteStop{"BeforeTheSignInPage", "Open the sign-in page", ""},
                    SiteStop{"BetweenTwoStepsOnOnePage", "Division and group", kPracticePage.message},
                    SiteStop{"BeforeTheCarPage", "Car page", kCarPage.message},
                    SiteStop{"BetweenTheStaffAndFacilities", "Facilities page", kFacilitiesPage.message},
                    SiteStop{"BeforeTheTechnicalDirector", "Technical director page", kTechnicalDirectorPage.message}),
    [](const testing::TestParamInfo<SiteStop>& info) { return std::string(info.param.name); });

// The pause after the sign-in form leaves the slow site time to answer both
// the form and the page it leads to.
TEST_F(JobFaultTest, ASlowSiteOnlyTakesLonger) {
    site_.SetDelay(milliseconds(700));
    settings_.pacing.after_sign_in_submit = seconds(3);
    EXPECT_EQ(RunGadgetJob(), 0u);
    EXPECT_EQ(result_.Utf8(), kCompleted);
    EXPECT_TRUE(Uploaded({{"a1", "123456"}, {"a13", "13"}, {"a31", "6.5"}, {"a64", "18"}, {"a80", "0.981"}}));
}

struct BlankPage {
    const char* page;
    // What the upload holds for the fields that page would have filled.
    std::vector<std::pair<std::string, std::string>> parameters;
};

void PrintTo(const BlankPage& fault, std::ostream* out) { *out << fault.page; }

class BlankPageTest : public JobFaultTest, public testing::WithParamInterface<BlankPage> {};

// Every page step on an empty page is given up after its two attempts and
// the job goes on; the page's fields are uploaded as zero.
TEST_P(BlankPageTest, GivesUpThePagesStepsAndUploads) {
    site_.BlankPage(GetParam().page);
    EXPECT_EQ(RunGadgetJob(), 0u);
    EXPECT_EQ(result_.Utf8(), kCompleted);
    EXPECT_TRUE(Uploaded(GetParam().parameters));
}

INSTANTIATE_TEST_SUITE_P(
    Pages, BlankPageTest,
    testing::Values(
        // Without the home page's IDs, the profile and driver pages are those of ID 0, which do not exist.
        BlankPage{"home",
                  {{"a1", "0"},
                   {"a4", "0"},
                   {"a5", "0"},
                   {"a8", "0"},
                   {"a14", "0"},
                   {"a15", "0"},
                   {"a27", "0"},
                   {"a55", "0"},
                   {"a56", "0"},
                   {"a28", "138"}}},
        BlankPage{"practice", {{"a9", "0"}, {"a10", "0"}, {"a11", "0"}, {"a12", "0"}, {"a13", "0"}, {"a8", "7"}}},
        BlankPage{"profile", {{"a8", "0"}, {"a1", "123456"}}},
        BlankPage{"driver", {{"a15", "0"}, {"a21", "0"}, {"a27", "0"}, {"a14", "4455"}}},
        BlankPage{"updatecar", {{"a28", "0"}, {"a30", "0"}, {"a31", "0.0"}, {"a32", "0"}, {"a33", "0"}, {"a54", "0"}}},
        BlankPage{"stafftraining", {{"a65", "0"}, {"a71", "0"}, {"a79", "0.000"}, {"a80", "0.000"}}},
        BlankPage{"facilities", {{"a72", "0"}, {"a78", "0"}, {"a65", "18"}}},
        BlankPage{"techd", {{"a55", "7788"}, {"a56", "0"}, {"a64", "0"}}}),
    [](const testing::TestParamInfo<BlankPage>& info) { return std::string(info.param.page); });

// A sign-in form that cannot be used twice does not end the job, and the
// check of the address after it is only made once the form was submitted:
// the job goes on without signing in. The browser stays on the empty page,
// so the steps meant for the page after signing in find nothing; the pages
// opened later are read (the replica serves them to anyone).
TEST_F(JobFaultTest, AnEmptySignInPageLeavesTheJobGoingOnWithoutSigningIn) {
    site_.BlankPage("signin");
    EXPECT_EQ(RunGadgetJob(), 0u);
    EXPECT_EQ(result_.Utf8(), kCompleted);
    EXPECT_TRUE(Uploaded({{"a1", "0"}, {"a14", "0"}, {"a13", "13"}, {"a80", "0.981"}}));
}

struct DriverKill {
    const char* name;
    std::string_view step;
    std::string_view message;
};

void PrintTo(const DriverKill& fault, std::ostream* out) { *out << fault.name; }

class DriverKillTest : public JobFaultTest, public testing::WithParamInterface<DriverKill> {};

// Every command after the kill fails at once (nothing listens any more):
// page steps are given up, the sign-in form too (so the address check after
// it is never made), and the next page to open ends the job. The
// browser that the driver started outlives it; the job tells the driver's
// owner that its driver is gone, and the owner, which ends the driver's
// whole process group, leaves nothing behind.
TEST_P(DriverKillTest, EndsTheJobWithAFixedMessage) {
    test::PrivateDriver driver;
    settings_.driver_address = driver.Address();
    settings_.driver_gone = [&driver] { driver.Stop(); };
    At(GetParam().step, [&driver] { driver.Kill(); });

    EXPECT_EQ(RunGadgetJob(), kJobEndedEarly);
    EXPECT_EQ(result_.Utf8(), GetParam().message);
    EXPECT_TRUE(service_.Requests().empty());
    EXPECT_LT(elapsed_, seconds(60));

    const std::vector<std::string> left = driver.Processes();
    EXPECT_TRUE(left.empty()) << left.size() << " processes of the driver's group left, the first " << left.front();
}

INSTANTIATE_TEST_SUITE_P(Steps, DriverKillTest,
                         testing::Values(DriverKill{"WhileSigningIn", "Sign in", kPracticePage.message},
                                         DriverKill{"DuringAPageStep", "Car parts", kStaffPage.message},
                                         DriverKill{"BeforeANavigation", "Facilities page", kFacilitiesPage.message}),
                         [](const testing::TestParamInfo<DriverKill>& info) { return std::string(info.param.name); });

// A driver that hangs after the sign-in costs the job one request limit:
// the request that ran out leaves the driver taken for gone, and the job ends
// as after a kill at that point, with nothing more sent to the driver, not
// even the session's DELETE.
TEST_F(JobFaultTest, ADriverThatHangsAfterTheSignInEndsTheJobAsAKilledOne) {
    test::PrivateDriver driver;
    test::DriverProxy relay(driver.Address());
    // Well above the few seconds the browser takes to start on a busy machine.
    constexpr auto kLimit = seconds(8);
    settings_.driver_address = relay.Address();
    settings_.driver_limits.whole = kLimit;
    std::chrono::steady_clock::time_point hung;
    At("Next race", [&] {
        relay.StopAnswering();
        hung = std::chrono::steady_clock::now();
    });

    EXPECT_EQ(RunGadgetJob(), kJobEndedEarly);
    const auto after_hanging = std::chrono::steady_clock::now() - hung;
    EXPECT_EQ(result_.Utf8(), kPracticePage.message);
    EXPECT_TRUE(service_.Requests().empty());
    const std::vector<std::string> unanswered = relay.Unanswered();
    EXPECT_EQ(unanswered.size(), 1u) << "requests that waited on the hung driver, the last "
                                     << (unanswered.empty() ? "" : unanswered.back());
    // Each request that waited on the hung driver again would add a limit.
    EXPECT_LT(after_hanging, 2 * kLimit);
}

}  // namespace
}  // namespace velmo::collect

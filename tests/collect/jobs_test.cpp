/*
 * Runs the gadget and sign-up jobs from start to end against a real chromedriver and a replica of
 * the game site, then checks what came out: the returned status, the result text, the request that
 * reached the fake service and the session commands that passed the proxy. The JobTest constructor
 * points the settings at the proxy and the service, a Run method picks the replica's scenario and
 * runs the job, and the assertions then read the captured state. A scripted reply has to be set
 * before the run. The parameterised fixtures repeat the runs with single pages down and in the
 * standard's dialect.
 */
#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "collect/gadget_job.h"
#include "collect/game_site_pages.h"
#include "collect/sign_in.h"
#include "collect/signup_job.h"
#include "service/base64.h"
#include "service/gadget_update_request.h"
#include "service/signup_request.h"
#include "tests/collect/browser_fixture.h"
#include "tests/collect/demo_account.h"
#include "tests/collect/driver_proxy.h"
#include "tests/support/fake_analyzer_service.h"
#include "tests/support/query_comparison.h"
#include "tests/support/test_peers.h"

namespace velmo::collect {
namespace {

using service::Base64Encode;
using test::kDemoPassword;
using test::kDemoUser;

// Both names must equal the step names the jobs report. The progress callback compares against
// them to know when a job is about to send, and with a mismatch the count of deleted sessions
// would stay at -1.
constexpr std::string_view kUploadStep = "Upload to the analyzer service";
constexpr std::string_view kSignUpStep = "Send the sign-up request";

// The whole query for the "complete" scenario. The argument brings its own "&a6=...&a7=..." and
// fits between a5 and a8, as these two depend on the clock. Averages go out shortened: a31 is 72 /
// 11 = 6.545... sent as 6.5, and a13 is 81 / 6 = 13.5 sent as 13.
std::string Expected(std::string_view day_and_hour) {
    return "a0=28&a1=123456&a2=" + Base64Encode(kDemoUser) + "&a3=" + Base64Encode(kDemoPassword) + "&a4=0&a5=12" +
           std::string(day_and_hour) +
           "&a8=7&a9=0&a10=23&a11=1&a12=19&a13=13&a14=4455"
           "&a15=100&a16=87&a17=112&a18=95&a19=64&a20=138&a21=71&a22=88&a23=59&a24=100&a25=45&a26=68&a27=27"
           "&a28=138&a29=124&a30=117&a31=6.5&a32=24"
           "&a33=7&a34=23&a35=8&a36=41&a37=6&a38=12&a39=7&a40=35&a41=5&a42=8&a43=6&a44=27"
           "&a45=7&a46=19&a47=8&a48=44&a49=6&a50=30&a51=7&a52=16&a53=5&a54=9"
           "&a55=7788&a56=14&a57=17&a58=9&a59=12&a60=15&a61=11&a62=13&a63=16&a64=18"
           "&a65=18&a66=15&a67=20&a68=12&a69=17&a70=14&a71=16"
           "&a72=10&a73=8&a74=12&a75=6&a76=9&a77=7&a78=11&a79=1.250&a80=0.981";
}

// Local time, not UTC, without leading zeros: the 5th at 09:30 gives "&a6=5&a7=9". localtime
// returns a pointer to storage that later calls reuse, so the value is copied at once.
std::string DayAndHour(std::time_t moment) {
    const std::tm local = *std::localtime(&moment);
    return "&a6=" + std::to_string(local.tm_mday) + "&a7=" + std::to_string(local.tm_hour);
}

// The last step's number equals the total, so the label reads "N/N Upload to the analyzer service"
// with N taken from the job's own step list and not fixed here.
std::string LastGadgetStep() {
    const std::string total = std::to_string(kGadgetJobSteps.size());
    return total + "/" + total + " " + std::string(kUploadStep);
}

// The query part of a captured request, never printed.
std::string QueryOf(const std::string& request) {
    // The query runs from behind the '?' to the space before the HTTP version: "GET /x?a0=1
    // HTTP/1.1" gives "a0=1". Without a '?', npos + 1 wraps to 0 and the text up to the first
    // space comes back, so an empty request gives an empty query.
    const std::size_t start = request.find('?') + 1;
    return request.substr(start, request.find(' ', start) - start);
}

// Each job runs against the fixture's chromedriver through a proxy that notes
// the session commands, the replica's complete team and a fake analyzer
// service that captures the request.
class JobTest : public testing::Test {
protected:
    // TEST_F needs a default constructor; this one lets the driver receive new-session requests in
    // either form.
    JobTest() : JobTest(test::SessionRequests::Any) {}

    // The job gets the proxy's address instead of chromedriver's, so its commands are counted on
    // the way. The service limits set here are those of the gadget update; RunSignUpJob replaces
    // them.
    explicit JobTest(test::SessionRequests passed) : proxy_(test::PeerAddress("chromedriver"), passed) {
        settings_.driver_address = proxy_.Address();
        settings_.service = service_.Endpoint(service::kGadgetUpdateLimits);
        settings_.progress = [this](const StepProgress& step) {
            steps_.push_back(std::to_string(step.number) + "/" + std::to_string(step.total) + " " +
                             std::string(step.name));
            // Takes the count at the moment the sending step is announced, which shows whether the
            // browser session was already gone by then. A count read after the job returns could
            // not tell the order.
            if (step.name == kUploadStep || step.name == kSignUpStep) {
                sessions_deleted_before_request_ = proxy_.SessionsDeleted();
            }
        };
    }

    // The two times bracket the run, because the job reads the clock itself and the test can't
    // know the exact moment. UploadedTheCompleteTeam depends on both, so it is of use only after
    // this method.
    std::uint32_t RunGadgetJob(std::string_view scenario, const char* password = kDemoPassword) {
        settings_.game_site = test::ReplicaSite(scenario);
        started_ = std::time(nullptr);
        const std::uint32_t status =
            GadgetJob(test::AccountRecord<records::GadgetRecord>(kDemoUser, password), result_, settings_);
        finished_ = std::time(nullptr);
        return status;
    }

    // Puts the sign-up limits in place of the constructor's before the run. The result is empty
    // when the job ends before it has an outcome from the service.
    std::optional<service::Outcome> RunSignUpJob(std::string_view scenario) {
        settings_.game_site = test::ReplicaSite(scenario);
        settings_.service = service_.Endpoint(service::kSignUpLimits);
        return SignUpJob(test::AccountRecord<records::SignUpRecord>(), result_, settings_);
    }

    // The whole request, byte for byte, with the day and hour of the clock
    // when the job built it.
    testing::AssertionResult UploadedTheCompleteTeam() {
        const std::string request = service_.LastRequest();
        testing::AssertionResult match =
            test::RequestMatches(request, "gadgetsupdate.php", "127.0.0.1", Expected(DayAndHour(finished_)));
        // The hour can change during the run. With a start at 13:59 and an end at 14:00 the job
        // may have built a7=13 or a7=14, so the end is tried first and the start only when its
        // text differs.
        if (!match && DayAndHour(started_) != DayAndHour(finished_)) {
            match = test::RequestMatches(request, "gadgetsupdate.php", "127.0.0.1", Expected(DayAndHour(started_)));
        }
        return match;
    }

    // The service and the proxy are declared ahead of the settings that hold their addresses, so
    // they are built before them and destroyed after them.
    test::FakeAnalyzerService service_;
    test::DriverProxy proxy_;
    JobSettings settings_ = test::QuickSettings();
    records::ResultText result_;
    std::vector<std::string> steps_;
    // Stays -1 until a sending step is announced, which keeps "never got that far" apart from "no
    // session deleted yet", which is 0.
    int sessions_deleted_before_request_ = -1;
    std::time_t started_ = 0;
    std::time_t finished_ = 0;
};

// A deleted count of 1 at the upload step proves that the gadget job closes the browser before it
// sends, not merely by the time it returns.
TEST_F(JobTest, TheGadgetJobUploadsTheCompleteTeamAfterEndingTheBrowserSession) {
    EXPECT_EQ(RunGadgetJob("complete"), 0u);
    EXPECT_EQ(result_.Utf8(), "Gadgets update completed.");
    EXPECT_EQ(service_.Requests().size(), 1u);
    EXPECT_TRUE(UploadedTheCompleteTeam());
    EXPECT_EQ(proxy_.SessionsCreated(), 1);
    EXPECT_EQ(sessions_deleted_before_request_, 1);
    // An ASSERT, not an EXPECT: front, back and the indexing below would be undefined on an empty
    // or shorter list.
    ASSERT_EQ(steps_.size(), kGadgetJobSteps.size());
    EXPECT_EQ(steps_.front(), "1/" + std::to_string(kGadgetJobSteps.size()) + " Start the browser session");
    EXPECT_EQ(steps_.back(), LastGadgetStep());
    // Checks the order and the numbering of the complete run, where no step is skipped. Numbers
    // start at 1, so index 0 has to read "1/N".
    for (std::size_t i = 0; i < steps_.size(); ++i) {
        EXPECT_EQ(steps_[i], std::to_string(i + 1) + "/" + std::to_string(kGadgetJobSteps.size()) + " " +
                                 std::string(kGadgetJobSteps[i]));
    }
}

// Only the pacing changes; the addresses of the fixture's driver and service stay, so the
// product's waits are tried on the same pages and must lead to the same upload.
TEST_F(JobTest, TheGadgetJobRunsWithTheProductsPacing) {
    settings_.pacing = ProductJobSettings().pacing;
    EXPECT_EQ(RunGadgetJob("complete"), 0u);
    EXPECT_EQ(result_.Utf8(), "Gadgets update completed.");
    EXPECT_TRUE(UploadedTheCompleteTeam());
}

TEST_F(JobTest, ATeamWithoutTechnicalDirectorSkipsItsPageAndSendsZeros) {
    EXPECT_EQ(RunGadgetJob("no-td"), 0u);
    const std::string query = QueryOf(service_.LastRequest());
    // a55 is the technical director's id and a56 to a64 are his nine skills, ten parameters that
    // stay in the query as zeros.
    for (int parameter = 55; parameter <= 64; ++parameter) {
        EXPECT_TRUE(test::ParameterIs(query, "a" + std::to_string(parameter), "0"));
    }
    for (const std::string& step : steps_) {
        EXPECT_EQ(step.find("Technical director page"), std::string::npos) << step;
    }
    EXPECT_EQ(steps_.back(), LastGadgetStep()) << "the skipped steps keep their numbers";
}

// Shows how far each failed step got. What it stored before the failure is uploaded, and fields it
// never reached go out as 0: a23 is the last driver skill before the missing row and a24 the first
// after it. The status is still 0, since a failed step doesn't end the job.
TEST_F(JobTest, StepsThatFailTwiceDoNotStopTheUpload) {
    EXPECT_EQ(RunGadgetJob("failing-steps"), 0u);
    EXPECT_EQ(result_.Utf8(), "Gadgets update completed.");
    const std::string query = QueryOf(service_.LastRequest());
    EXPECT_TRUE(test::ParameterIs(query, "a4", "1")) << "the division stays when its group has no digit";
    EXPECT_TRUE(test::ParameterIs(query, "a10", "23"));
    EXPECT_TRUE(test::ParameterIs(query, "a13", "0")) << "no partial sum is uploaded as the race average";
    EXPECT_TRUE(test::ParameterIs(query, "a23", "59"));
    EXPECT_TRUE(test::ParameterIs(query, "a24", "0"));
    EXPECT_TRUE(test::ParameterIs(query, "a28", "138"));
    EXPECT_TRUE(test::ParameterIs(query, "a31", "0.0"));
    EXPECT_TRUE(test::ParameterIs(query, "a33", "0"));
    EXPECT_TRUE(test::ParameterIs(query, "a71", "16"));
    EXPECT_TRUE(test::ParameterIs(query, "a72", "0"));
    EXPECT_TRUE(test::ParameterIs(query, "a79", "0.000"));
    EXPECT_TRUE(test::ParameterIs(query, "a56", "0"));
}

// The page name serves twice, as the suffix of the scenario ("practice" gives
// "complete--down-practice") and as the test's name. The pointer leads to the job's own page
// entry, whose message the test expects.
struct PageDown {
    const char* page;
    const GamePage* game_page;
};

class PageDownTest : public JobTest, public testing::WithParamInterface<PageDown> {};

// A page that won't open is fatal, unlike a step that fails on an open page. Nothing may be sent,
// yet the session must still be deleted, or a browser would be left running.
TEST_P(PageDownTest, APageThatCannotBeOpenedEndsTheJobWithoutUpload) {
    EXPECT_EQ(RunGadgetJob(std::string("complete--down-") + GetParam().page), kJobEndedEarly);
    EXPECT_EQ(result_.Utf8(), GetParam().game_page->message);
    EXPECT_TRUE(service_.Requests().empty());
    EXPECT_EQ(proxy_.SessionsDeleted(), 1);
}

// GoogleTest builds the test names from these strings, so they have to be unique and free of
// spaces and dashes.
INSTANTIATE_TEST_SUITE_P(Pages, PageDownTest,
                         testing::Values(PageDown{"practice", &kPracticePage}, PageDown{"profile", &kProfilePage},
                                         PageDown{"driver", &kDriverPage}, PageDown{"updatecar", &kCarPage},
                                         PageDown{"stafftraining", &kStaffPage},
                                         PageDown{"facilities", &kFacilitiesPage},
                                         PageDown{"techd", &kTechnicalDirectorPage}),
                         [](const testing::TestParamInfo<PageDown>& info) { return std::string(info.param.page); });

// The password is wrong only in the record, and the replica is the complete one, so the login
// alone can cause the early end. The browser had started by then and has to be closed.
TEST_F(JobTest, AWrongPasswordGivesTheLoginMessageAndSendsNothing) {
    EXPECT_EQ(RunGadgetJob("complete", "not the password"), kJobEndedEarly);
    EXPECT_EQ(result_.Utf8(), kLoginMessage);
    EXPECT_TRUE(service_.Requests().empty());
    EXPECT_EQ(proxy_.SessionsDeleted(), 1);
}

// Replaces the proxy's address with a port that refuses connections, so the failure comes before
// there is a session to delete.
TEST_F(JobTest, WithoutTheDriverTheJobEndsAtOnce) {
    settings_.driver_address = "127.0.0.1:" + std::to_string(test::RefusedPort());
    EXPECT_EQ(RunGadgetJob("complete"), kJobEndedEarly);
    EXPECT_EQ(result_.Utf8(), kNoWebDriverMessage);
    EXPECT_TRUE(service_.Requests().empty());
}

TEST_F(JobTest, WithoutARecordNeitherJobStartsTheBrowser) {
    EXPECT_EQ(GadgetJob(nullptr, result_, settings_), kJobEndedEarly);
    EXPECT_EQ(result_.Utf8(), "An error occurred.");
    // Clears the text of the first job; otherwise the check after the sign-up job would pass on
    // what the gadget job had left.
    result_.Write("");
    EXPECT_EQ(SignUpJob(nullptr, result_, settings_), std::nullopt);
    EXPECT_EQ(result_.Utf8(), "An error occurred.");
    EXPECT_EQ(proxy_.SessionsCreated(), 0);
}

// The body is what leads the sign-up job to the kAccountCreated outcome.
constexpr const char* kAccountCreatedReply = "HTTP/1.1 200 OK\r\n\r\nYour account has been created";

// Much longer than the body of the reply above: the job shows a text of its own instead of passing
// the service's words on.
constexpr std::string_view kAccountCreatedMessage =
    "Your account has been created and a verification email has been sent to the email address linked to your Velmo "
    "account. Click on the confirmation link in that email to activate your account.";

// a0 to a3 are the same as in the gadget update; a4 to a6 carry name, nation and e-mail in Base64,
// so "DK" travels as "REs=". The name has a two-byte UTF-8 letter to show that its bytes arrive
// unchanged. In this scenario the e-mail is also the user name.
std::string ExpectedProfile() {
    return "a0=28&a1=123456&a2=" + Base64Encode(kDemoUser) + "&a3=" + Base64Encode(kDemoPassword) +
           "&a4=" + Base64Encode("S\xC3\xB8ren Kvist") + "&a5=" + Base64Encode("DK") + "&a6=" + Base64Encode(kDemoUser);
}

// The opposite order to the gadget job: the session is still open when the request step begins (0
// deleted) and is gone once the job has returned (1 deleted).
TEST_F(JobTest, TheSignUpJobSendsTheProfile) {
    service_.SetReply(test::FullReply(kAccountCreatedReply));
    EXPECT_EQ(RunSignUpJob("complete"), service::signup_outcome::kAccountCreated);
    EXPECT_EQ(result_.Utf8(), kAccountCreatedMessage);
    EXPECT_TRUE(test::RequestMatches(service_.LastRequest(), "registration.php", "127.0.0.1", ExpectedProfile()));
    EXPECT_EQ(sessions_deleted_before_request_, 0) << "the profile's elements hold the session until the request";
    EXPECT_EQ(proxy_.SessionsDeleted(), 1);
}

// The name's 50th byte is the first of a two-byte character, which is left
// out; the nation keeps three letters; the e-mail is cut to 50 bytes.
TEST_F(JobTest, TheSignUpJobCutsLongProfileTextsToTheirFields) {
    service_.SetReply(test::FullReply(kAccountCreatedReply));
    RunSignUpJob("profile-edges");
    const std::string query = QueryOf(service_.LastRequest());
    // The kept text is 49 bytes long and ends in a space: half a character would be invalid UTF-8,
    // and the space isn't trimmed.
    EXPECT_TRUE(test::ParameterIs(query, "a4", Base64Encode("Maximiliano Alexander von Hohenzollern-Sigmaring ")));
    EXPECT_TRUE(test::ParameterIs(query, "a5", Base64Encode("ENG")));
    // The address has 57 bytes, so the cut leaves off "example" and keeps the dot before it.
    const std::string_view email = "maximiliano.hohenzollern-sigmaring@racing-manager.example";
    EXPECT_TRUE(test::ParameterIs(query, "a6", Base64Encode(email.substr(0, 50))));
}

// A failed name step costs only its own field. The parameter stays in the query with an empty
// value, and the e-mail is still read and sent.
TEST_F(JobTest, AProfileTableOfSevenRowsLosesTheNameButNotTheNationStep) {
    service_.SetReply(test::FullReply(kAccountCreatedReply));
    RunSignUpJob("profile-rows");
    const std::string query = QueryOf(service_.LastRequest());
    EXPECT_TRUE(test::ParameterIs(query, "a4", ""));
    EXPECT_TRUE(test::ParameterIs(query, "a5", "")) << "a flag without letters is an empty nation";
    EXPECT_TRUE(test::ParameterIs(query, "a6", Base64Encode(kDemoUser)));
}

// Here the page itself is missing, which ends the job with no outcome, whereas a table with too
// few rows does not.
TEST_F(JobTest, TheSignUpJobEndsWhenTheProfilePageIsDown) {
    EXPECT_EQ(RunSignUpJob("complete--down-profile"), std::nullopt);
    EXPECT_EQ(result_.Utf8(), kProfilePage.message);
    EXPECT_TRUE(service_.Requests().empty());
    EXPECT_EQ(proxy_.SessionsDeleted(), 1);
}

// How a job comes to speak the standard's dialect with the real chromedriver.
struct StandardRoute {
    const char* name;
    // The driver's new-session requests pass through a relay that refuses
    // those in the wire protocol's form, or all of them reach the driver.
    test::SessionRequests passed;
    // The dialect the job asks for first. With WireProtocol and a relay that refuses it, the job
    // has to ask again in the standard's form.
    webdriver::Dialect first;
    int refused_sessions;
};

// The jobs in the standard's dialect send the very records that the wire
// protocol's runs above send.
class StandardDialectJobTest : public JobTest, public testing::WithParamInterface<StandardRoute> {
protected:
    // GetParam is a static member in GoogleTest, so it can be called before the base classes
    // exist. The dialect is set in the body, after JobTest has filled the settings.
    StandardDialectJobTest() : JobTest(GetParam().passed) { settings_.driver_dialect = GetParam().first; }

    // One session, of the standard's dialect: its implicit wait has the
    // standard's command and the Enter of the sign-in went to the active
    // element, not to the wire protocol's keys command.
    void ExpectOneStandardSession() const {
        const std::vector<std::string> commands = proxy_.Commands();
        // Compares endings because the session's id stands in the middle of the path. "POST
        // /session/ID/timeouts" counts for "/timeouts", while a path ending in
        // "/timeouts/implicit_wait" does not, so the two counts never overlap.
        const auto count = [&](const std::string& ending) {
            return std::count_if(commands.begin(), commands.end(),
                                 [&](const std::string& command) { return command.ends_with(ending); });
        };
        // A refused request is noted but is no created session: through the relay there is one
        // refusal and still exactly one session.
        EXPECT_EQ(count("POST /session refused"), GetParam().refused_sessions);
        EXPECT_EQ(proxy_.SessionsCreated(), 1);
        EXPECT_EQ(count("/timeouts"), 1);
        EXPECT_EQ(count("/timeouts/implicit_wait"), 0);
        EXPECT_EQ(count("/element/active"), 1);
        EXPECT_EQ(count("/keys"), 0);
        EXPECT_EQ(proxy_.SessionsDeleted(), 1);
    }
};

// Compares with the same expected query as the wire protocol's run, so a value that one dialect
// reads differently would show up here.
TEST_P(StandardDialectJobTest, TheGadgetJobUploadsTheCompleteTeam) {
    EXPECT_EQ(RunGadgetJob("complete"), 0u);
    EXPECT_EQ(result_.Utf8(), "Gadgets update completed.");
    EXPECT_TRUE(UploadedTheCompleteTeam());
    EXPECT_EQ(sessions_deleted_before_request_, 1);
    ExpectOneStandardSession();
}

// The session checks come after the job has returned, because the sign-up job still holds its
// session while it sends.
TEST_P(StandardDialectJobTest, TheSignUpJobSendsTheProfile) {
    service_.SetReply(test::FullReply(kAccountCreatedReply));
    EXPECT_EQ(RunSignUpJob("complete"), service::signup_outcome::kAccountCreated);
    EXPECT_EQ(result_.Utf8(), kAccountCreatedMessage);
    EXPECT_TRUE(test::RequestMatches(service_.LastRequest(), "registration.php", "127.0.0.1", ExpectedProfile()));
    ExpectOneStandardSession();
}

// Two ways to one standard session: asking for it directly, with 0 refusals, or starting in the
// wire protocol's form, being refused once and changing over.
INSTANTIATE_TEST_SUITE_P(
    Routes, StandardDialectJobTest,
    testing::Values(StandardRoute{"AskedDirectly", test::SessionRequests::Any, webdriver::Dialect::Standard, 0},
                    StandardRoute{"ThroughAStandardOnlyRelay", test::SessionRequests::StandardOnly,
                                  webdriver::Dialect::WireProtocol, 1}),
    [](const testing::TestParamInfo<StandardRoute>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmo::collect

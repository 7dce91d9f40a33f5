/*
 * Checks what both jobs tell the player when the driver refuses to open a session. A fake driver
 * gives a scripted reply to the session request, the job runs with the case's first dialect, and
 * its result text is compared. The same cases run through the gadget job and the sign-up job, so
 * the two must agree on each message.
 */
#include <string>

#include <gtest/gtest.h>

#include "build_settings.h"
#include "collect/gadget_job.h"
#include "collect/sign_in.h"
#include "collect/signup_job.h"
#include "tests/collect/demo_account.h"
#include "tests/webdriver/fake_driver.h"
#include "tests/webdriver/mismatch_replies.h"

namespace velmo::collect {
namespace {

using records::GadgetRecord;
using records::ResultText;
using records::SignUpRecord;
using test::FakeDriver;
using test::ScriptedReply;

TEST(DriverMismatchMessage, NamesBothVersionsAndWhereToGetTheDriver) {
    EXPECT_EQ(DriverMismatchMessage(150, 156),
              std::string("ERROR: driver.exe is made for Chrome 150, but Chrome 156 is installed.\n \nDownload the "
                          "driver for Chrome 156 from ") +
                  build::kDriverDownloadUrl + " and save it as driver.exe beside VelmoAnalyzer.exe.");
}

// A driver's answer to the new-session request, the dialect the job asks in
// first, and what the job then says.
struct RefusedSession {
    const char* name;
    ScriptedReply reply;
    webdriver::Dialect first;
    std::string message;
};

class RefusedSessionTest : public testing::TestWithParam<RefusedSession> {
protected:
    // Reads the address from the running driver_, so each test talks to its own fake driver. The
    // pauses stay those of the product.
    JobSettings Settings() const {
        JobSettings settings = ProductJobSettings();
        settings.driver_address = driver_.Address();
        settings.driver_dialect = GetParam().first;
        return settings;
    }

    FakeDriver driver_;
};

TEST_P(RefusedSessionTest, TheGadgetJobEndsWithTheMessage) {
    driver_.Script("POST", "/session", GetParam().reply);
    ResultText result;
    EXPECT_EQ(GadgetJob(test::AccountRecord<GadgetRecord>(), result, Settings()), kJobEndedEarly);
    EXPECT_EQ(result.Utf8(), GetParam().message);
    // The two counts are equal only if each request was a new session. Their number is left open,
    // because a job may ask again in the other dialect after a refusal.
    EXPECT_EQ(driver_.Requests().size(), driver_.Requests("POST", "/session").size()) << "only sessions were asked";
}

TEST_P(RefusedSessionTest, TheSignUpJobEndsWithTheMessage) {
    driver_.Script("POST", "/session", GetParam().reply);
    ResultText result;
    // The sign-up job reports an early end with nullopt, where the gadget job returns
    // kJobEndedEarly.
    EXPECT_EQ(SignUpJob(test::AccountRecord<SignUpRecord>(), result, Settings()), std::nullopt);
    EXPECT_EQ(result.Utf8(), GetParam().message);
}

const std::string kMismatch = DriverMismatchMessage(150, 156);
const std::string kNoWebDriver(kNoWebDriverMessage);

INSTANTIATE_TEST_SUITE_P(
    Replies, RefusedSessionTest,
    testing::Values(
        RefusedSession{"WireProtocol",
                       {200, test::WireMismatchReply(test::kBothVersions)},
                       webdriver::Dialect::WireProtocol,
                       kMismatch},
        RefusedSession{"WireProtocolServerError",
                       {500, test::WireMismatchReply(test::kBothVersions)},
                       webdriver::Dialect::WireProtocol,
                       kMismatch},
        RefusedSession{"StandardAfterTheWireProtocol",
                       {500, test::StandardMismatchReply(test::kBothVersions)},
                       webdriver::Dialect::WireProtocol,
                       kMismatch},
        RefusedSession{"StandardAskedDirectly",
                       {500, test::StandardMismatchReply(test::kBothVersions)},
                       webdriver::Dialect::Standard,
                       kMismatch},
        RefusedSession{"AnotherReason",
                       {200, R"({"status":33,"value":{"message":"session not created\nfrom unknown error: no )"
                             R"(chrome binary at C:\\chrome.exe"}})"},
                       webdriver::Dialect::WireProtocol,
                       kNoWebDriver},
        RefusedSession{"AnotherStatus",
                       {500, R"({"status":13,"value":{"message":")" + std::string(test::kBothVersions) + R"("}})"},
                       webdriver::Dialect::WireProtocol,
                       kNoWebDriver}),
    [](const testing::TestParamInfo<RefusedSession>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmo::collect

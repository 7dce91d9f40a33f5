/*
 * Signs in to a replica of the game site through a real browser session and checks three things:
 * the driver handed back, the text left in result_, and the sessions counted by the proxy.
 * SignInTest routes driver traffic through proxy_, so a session that was opened but not ended
 * shows up as a difference between its two counts. SignInFormTest goes below SignIn and drives the
 * form functions directly on a browser of its own.
 */
#include "collect/sign_in.h"

#include <gtest/gtest.h>

#include "collect/step_frame.h"
#include "tests/collect/browser_fixture.h"
#include "tests/collect/demo_account.h"
#include "tests/collect/driver_proxy.h"
#include "tests/support/fake_analyzer_service.h"
#include "tests/support/test_peers.h"
#include "webdriver/element.h"

namespace velmo::collect {
namespace {

using records::ResultText;
using test::kDemoPassword;
using test::kDemoUser;

class SignInTest : public testing::Test {
protected:
    // The address is set in the body, after settings_ has been initialised from QuickSettings, so
    // it replaces the one that came with those settings.
    SignInTest() : proxy_(test::PeerAddress("chromedriver")) { settings_.driver_address = proxy_.Address(); }

    std::unique_ptr<webdriver::WebDriver> SignInAs(std::string_view user, std::string_view password) {
        JobProgress progress(settings_.progress, kSignInSteps);
        return SignIn(settings_, user, password, result_, progress);
    }

    test::DriverProxy proxy_;
    JobSettings settings_ = test::QuickSettings();
    ResultText result_;
};

TEST_F(SignInTest, TheCredentialsAreTypedAsTheyAreAndLeaveTheSignInPage) {
    const auto driver = SignInAs(kDemoUser, kDemoPassword);
    // A null driver must stop the test here, because the next line dereferences it; result_ then
    // tells which step gave up.
    ASSERT_NE(driver, nullptr) << result_.Utf8();
    EXPECT_EQ(driver->GetUrl(), settings_.game_site + "/home");
    EXPECT_EQ(result_.Utf8(), kLoginMessage) << "the last step's message stays for the next step to replace";
}

TEST_F(SignInTest, AWrongPasswordEndsTheJobAndTheBrowserSession) {
    // The percent signs are ordinary characters of this password. The \x9F escape ends at the %
    // because that is not a hex digit.
    EXPECT_EQ(SignInAs(kDemoUser, "pit%20lane%20\xC3\x9F%2042"), nullptr);
    EXPECT_EQ(result_.Utf8(), kLoginMessage);
    EXPECT_EQ(proxy_.SessionsCreated(), 1);
    // The caller got null and has nothing to close, so SignIn itself must have ended the session
    // it opened.
    EXPECT_EQ(proxy_.SessionsDeleted(), 1);
}

TEST_F(SignInTest, WithoutTheDriverNoSessionIsMade) {
    // Replaces the proxy's address from the constructor with a port that refuses connections.
    settings_.driver_address = "127.0.0.1:" + std::to_string(test::RefusedPort());
    EXPECT_EQ(SignInAs(kDemoUser, kDemoPassword), nullptr);
    EXPECT_EQ(result_.Utf8(), kNoWebDriverMessage);
}

TEST_F(SignInTest, ASiteThatCannotBeReachedNamesItsHostAndEndsTheSession) {
    settings_.game_site = test::ReplicaSite("complete--down");
    EXPECT_EQ(SignInAs(kDemoUser, kDemoPassword), nullptr);
    EXPECT_EQ(result_.Utf8(),
              "ERROR: Unable to establish a connection with " + test::PeerAddress("replica_site") + ".");
    EXPECT_EQ(proxy_.SessionsDeleted(), 1);
}

TEST(GameSiteConnectionMessageTest, NamesTheHostWithoutSchemeOrPath) {
    EXPECT_EQ(GameSiteConnectionMessage("https://game.velmo.example"),
              "ERROR: Unable to establish a connection with game.velmo.example.");
    EXPECT_EQ(GameSiteConnectionMessage("http://127.0.0.1:8080/complete"),
              "ERROR: Unable to establish a connection with 127.0.0.1:8080.");
}

// What a failed first attempt leaves in the inputs must not end up in front
// of the credentials typed by the second.
TEST(SignInFormTest, TypingReplacesWhatTheInputsAlreadyHold) {
    const auto browser = test::OpenBrowser();
    const std::string site = test::ReplicaSite("complete");
    browser->Navigate(site + "/signin");
    OpenSignInForm(*browser);
    for (const char* name : {"email", "password"}) {
        // Both inputs are filled beforehand, so a submit that merely appended would send "typed
        // before" followed by the credentials and not reach /home.
        browser->FindElement(webdriver::ByCss(std::string("input[name='") + name + "']")).SendKeys("typed before");
    }
    SubmitSignInForm(*browser, kDemoUser, kDemoPassword);
    JobSettings settings = test::QuickSettings();
    // Submitting does not by itself show that the next page has loaded, so the URL is read after
    // the pause.
    settings.sleep(settings.pacing.after_sign_in_submit);
    EXPECT_EQ(browser->GetUrl(), site + "/home");
}

}  // namespace
}  // namespace velmo::collect

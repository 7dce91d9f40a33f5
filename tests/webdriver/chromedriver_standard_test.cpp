#include <string>

#include <gtest/gtest.h>

#include "collect/browser_capabilities.h"
#include "tests/support/test_peers.h"
#include "tests/webdriver/test_site.h"
#include "webdriver/client.h"
#include "webdriver/exception.h"

namespace webdriver {
namespace {

using velmo::test::TestSite;

// The commands whose requests differ between the dialects, on one session
// that the client asked for in the standard's form.
class ChromeDriverInTheStandardsDialect : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        site_ = new TestSite();
        // If PeerAddress or the constructor throws, webdriver_ stays null, which SetUp checks for.
        webdriver_ = new WebDriver(velmo::collect::HeadlessChrome(), Capabilities(),
                                   velmo::test::PeerAddress("chromedriver"), Dialect::Standard);
        webdriver_->SetImplicitTimeoutMs(10000);
    }

    static void TearDownTestSuite() {
        // The session ends before the site that serves its pages. Deleting a null pointer does
        // nothing, so this also works after a failed set-up.
        delete webdriver_;
        webdriver_ = nullptr;
        delete site_;
        site_ = nullptr;
    }

    void SetUp() override {
        ASSERT_NE(webdriver_, nullptr) << "no browser session: see the failure of the suite's set-up";
        webdriver_->Navigate(site_->Url("/"));
    }

    static TestSite* site_;
    static WebDriver* webdriver_;
};

TestSite* ChromeDriverInTheStandardsDialect::site_ = nullptr;
WebDriver* ChromeDriverInTheStandardsDialect::webdriver_ = nullptr;

TEST_F(ChromeDriverInTheStandardsDialect, ReadsALinkResolvedAsTheWireProtocolDoes) {
    const Element link = webdriver_->FindElement(ByCss("a#next"));
    EXPECT_EQ(link.GetAttribute("href"), site_->Url("/next"));
    EXPECT_EQ(link.GetAttribute("data-kind"), "race");
    // The result is the text "null", not an empty string.
    EXPECT_EQ(webdriver_->FindElement(ByTag("h1")).GetAttribute("href"), "null");
}

TEST_F(ChromeDriverInTheStandardsDialect, ClickRunsThePagesHandler) {
    const Element button = webdriver_->FindElement(ByCss("#press"));
    button.Click();
    EXPECT_EQ(button.GetText(), "Pressed");
}

TEST_F(ChromeDriverInTheStandardsDialect, TypedTextReplacesWhatWasClearedAndEnterForThePageSubmitsIt) {
    const Element query = webdriver_->FindElement(ByCss("#query"));
    query.SendKeys("pit lane");
    query.Clear();
    query.SendKeys("pit stop \xC3\x9F");
    webdriver_->SendKeys({Keys::Enter});
    EXPECT_EQ(webdriver_->FindElement(ByCss("#submitted")).GetText(), "Submitted");
    EXPECT_EQ(webdriver_->GetUrl(), site_->Url("/submitted?q=pit+stop+%C3%9F"));
}

TEST_F(ChromeDriverInTheStandardsDialect, TheImplicitWaitFindsAnElementThatAppearsLater) {
    webdriver_->FindElement(ByCss("#later")).Click();
    // No sleep is needed: the search may go on for the 10000 ms given in the suite's set-up.
    EXPECT_EQ(webdriver_->FindElement(ByCss("#late")).GetText(), "Arrived");
}

TEST_F(ChromeDriverInTheStandardsDialect, AMissingElementIsTheWireProtocolsStatusSeven) {
    // With no wait the failure comes at once instead of after ten seconds.
    webdriver_->SetImplicitTimeoutMs(0);
    std::int32_t status = 0;
    std::string text;
    // The failure is kept and checked later, so that the timeout is restored first. If nothing is
    // thrown, status stays 0 and the check for 7 fails.
    try {
        webdriver_->FindElement(ByCss("#absent"));
    } catch (const CommandFailedException& failure) {
        status = failure.status_code;
        text = failure.what();
    }
    webdriver_->SetImplicitTimeoutMs(10000);

    EXPECT_EQ(status, 7);
    // rfind from position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(text.rfind("Server failed to execute command (message: no such element", 0), 0u) << text;
    EXPECT_NE(text.find("called from webdriver::detail::Finder::FindElement (context: "), std::string::npos) << text;
}

}  // namespace
}  // namespace webdriver

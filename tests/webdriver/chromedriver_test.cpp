#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <picojson.h>

#include "collect/browser_capabilities.h"
#include "tests/support/test_peers.h"
#include "tests/webdriver/test_site.h"
#include "webdriver/client.h"
#include "webdriver/exception.h"

namespace webdriver {
namespace {

using velmo::test::TestSite;

std::vector<std::string> Texts(const std::vector<Element>& elements) {
    std::vector<std::string> texts;
    for (const Element& element : elements) {
        texts.push_back(element.GetText());
    }
    return texts;
}

// One browser session for the whole suite: starting Chromium dominates.
class ChromeDriver : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        site_ = new TestSite();
        // The pointer is set only once the constructor has returned, so a session that fails to
        // open leaves it null, which SetUp checks.
        webdriver_ =
            new WebDriver(velmo::collect::HeadlessChrome(), Capabilities(), velmo::test::PeerAddress("chromedriver"));
        webdriver_->SetImplicitTimeoutMs(10000);
    }

    static void TearDownTestSuite() {
        // The session goes first, while the site behind its page is still up. After a failed
        // set-up the pointer is null and delete does nothing.
        delete webdriver_;
        webdriver_ = nullptr;
        delete site_;
        site_ = nullptr;
    }

    void SetUp() override {
        // A fatal failure in SetUp keeps GoogleTest from running the test body, which would
        // dereference the null pointer.
        ASSERT_NE(webdriver_, nullptr) << "no browser session: see the failure of the suite's set-up";
        webdriver_->Navigate(site_->Url("/"));
    }

    static TestSite* site_;
    static WebDriver* webdriver_;
};

TestSite* ChromeDriver::site_ = nullptr;
WebDriver* ChromeDriver::webdriver_ = nullptr;

TEST_F(ChromeDriver, NavigatesAndReportsTheCurrentUrl) { EXPECT_EQ(webdriver_->GetUrl(), site_->Url("/")); }

TEST_F(ChromeDriver, FindsByCssAndTagInThePageAndBelowAnElement) {
    EXPECT_EQ(webdriver_->FindElement(ByTag("h1")).GetText(), "Track");
    EXPECT_EQ(Texts(webdriver_->FindElements(ByCss("li.item"))), (std::vector<std::string>{"One", "Two"}));
    EXPECT_EQ(Texts(webdriver_->FindElements(ByTag("li"))), (std::vector<std::string>{"One", "Two", "Outside"}));

    // "Outside" is in the page-wide list above but not in this one, which shows that the search
    // stays below the element.
    const Element list = webdriver_->FindElement(ByCss("#list"));
    EXPECT_EQ(Texts(list.FindElements(ByTag("li"))), (std::vector<std::string>{"One", "Two"}));
    EXPECT_EQ(list.FindElement(ByCss("li:last-child")).GetText(), "Two");
}

TEST_F(ChromeDriver, ReadsAttributesPresentAndAbsent) {
    const Element link = webdriver_->FindElement(ByCss("a#next"));
    EXPECT_EQ(link.GetAttribute("data-kind"), "race");
    EXPECT_EQ(link.GetAttribute("href"), site_->Url("/next"));
    // The heading has no href, and an absent attribute reads as the text "null", not as an empty
    // string or an exception.
    EXPECT_EQ(webdriver_->FindElement(ByTag("h1")).GetAttribute("href"), "null");
}

TEST_F(ChromeDriver, ClickRunsThePagesHandler) {
    const Element button = webdriver_->FindElement(ByCss("#press"));
    button.Click();
    EXPECT_EQ(button.GetText(), "Pressed");
}

TEST_F(ChromeDriver, TypesIntoAnInputAndClearsIt) {
    const Element input = webdriver_->FindElement(ByCss("#name"));
    input.SendKeys("Lap 7 / 50");
    EXPECT_EQ(input.GetAttribute("value"), "Lap 7 / 50");
    // Typing appends to the present value, and the percent sign goes through as typed: decoding
    // would have turned "%20x" into " x".
    input.SendKeys("%20x");
    EXPECT_EQ(input.GetAttribute("value"), "Lap 7 / 50%20x");
    input.Clear();
    EXPECT_EQ(input.GetAttribute("value"), "");
}

TEST_F(ChromeDriver, EnterThroughTheSessionKeysSubmitsTheForm) {
    webdriver_->FindElement(ByCss("#query")).SendKeys("pit stop");
    webdriver_->SendKeys({Keys::Enter});
    EXPECT_EQ(webdriver_->FindElement(ByCss("#submitted")).GetText(), "Submitted");
    EXPECT_EQ(webdriver_->GetUrl(), site_->Url("/submitted?q=pit+stop"));
}

TEST_F(ChromeDriver, ImplicitWaitFindsAnElementThatAppearsLater) {
    webdriver_->FindElement(ByCss("#later")).Click();
    // Relies on the 10000 ms wait from SetUpTestSuite: the driver keeps searching until the
    // element appears or that time is up.
    EXPECT_EQ(webdriver_->FindElement(ByCss("#late")).GetText(), "Arrived");
}

TEST_F(ChromeDriver, MissingElementsAreAnEmptyListOrTheDriversFailure) {
    // Without the wait, so that each miss is answered at once.
    webdriver_->SetImplicitTimeoutMs(0);
    const bool none_below = webdriver_->FindElement(ByCss("#list")).FindElements(ByTag("a")).empty();
    std::string text;
    try {
        webdriver_->FindElement(ByCss("#absent"));
    } catch (const WebDriverException& failure) {
        text = failure.what();
    }
    // Later tests share this session and need the wait, so it is restored before the outcomes kept
    // above are checked.
    webdriver_->SetImplicitTimeoutMs(10000);

    EXPECT_TRUE(none_below);

    EXPECT_EQ(text.rfind("Non-zero response status code at line ", 0), 0u) << text;
    EXPECT_NE(text.find(R"("status":7)"), std::string::npos) << text;
    EXPECT_NE(text.find("called from webdriver::detail::Finder::FindElement (context: "), std::string::npos) << text;
}

// The driver's own list of sessions, read without the client.
std::set<std::string> DriverSessions(httplib::Client& driver) {
    std::set<std::string> ids;
    const auto reply = driver.Get("/sessions");
    // A failed request gives the same empty set as a driver without sessions.
    if (!reply || reply->status != 200) {
        return ids;
    }
    picojson::value parsed;
    picojson::parse(parsed, reply->body);
    if (!parsed.get("value").is<picojson::array>()) {
        return ids;
    }
    for (const picojson::value& session : parsed.get("value").get<picojson::array>()) {
        ids.insert(session.get("id").to_str());
    }
    return ids;
}

// The current URL of a session, asked of the driver without the client.
std::string DriverUrl(httplib::Client& driver, const std::string& session) {
    const auto reply = driver.Get("/session/" + session + "/url");
    picojson::value parsed;
    // picojson::parse returns an error text that is empty on success. The "" returned here never
    // equals the page address the caller looks for, so such a session is passed over.
    if (!reply || !picojson::parse(parsed, reply->body).empty() || !parsed.is<picojson::object>()) {
        return "";
    }
    return parsed.get("value").to_str();
}

TEST(ChromeDriverSession, EndsOnTheDriverOnceTheWebDriverAndItsElementsAreGone) {
    const TestSite site;
    const std::string address = velmo::test::PeerAddress("chromedriver");
    httplib::Client driver("http://" + address);
    // Taken before our session opens, so that the ids already there can be ruled out.
    const std::set<std::string> before = DriverSessions(driver);

    auto webdriver = std::make_unique<WebDriver>(velmo::collect::HeadlessChrome(), Capabilities(), address);
    const std::string mark = site.Url("/?session=mine");
    webdriver->Navigate(mark);
    auto heading = std::make_unique<Element>(webdriver->FindElement(ByTag("h1")));

    // Other tests may hold sessions of their own: ours is the new one on our page.
    std::string ours;
    for (const std::string& id : DriverSessions(driver)) {
        if (before.count(id) == 0 && DriverUrl(driver, id) == mark) {
            ours = id;
        }
    }
    // An empty id would pass the count check below without proving anything.
    ASSERT_FALSE(ours.empty()) << "the driver does not list the new session";

    webdriver.reset();
    EXPECT_EQ(heading->GetText(), "Track") << "the session ended while an element was still held";
    heading.reset();

    EXPECT_EQ(DriverSessions(driver).count(ours), 0u);
    const auto reply = driver.Get("/session/" + ours + "/url");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 404);
    EXPECT_NE(reply->body.find("invalid session id"), std::string::npos);
}

}  // namespace
}  // namespace webdriver

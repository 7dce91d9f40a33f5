/*
 * Pins down what the client sends and raises, using a FakeDriver in place of a browser. The
 * fixture scripts the replies, a test opens a session and issues commands, and the recorded
 * requests are then compared as exact text. Two tables drive the parameterized tests: one of
 * commands with their requests, one of replies that must not yield a session. Other tests follow
 * the session's lifetime, which is shared by the WebDriver and its elements and ends with a single
 * DELETE from the last holder.
 */
#include "webdriver/client.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "collect/browser_capabilities.h"
#include "tests/webdriver/failure_text.h"
#include "tests/webdriver/fake_driver.h"
#include "webdriver/capabilities.h"
#include "webdriver/element.h"
#include "webdriver/exception.h"

namespace webdriver {
namespace {

using velmo::test::FailureText;
using velmo::test::FakeDriver;

TEST(Capabilities, OnlyAnObjectConverts) {
    for (const char* json : {"[]", "3", "null", "\"text\""}) {
        picojson::value parsed;
        picojson::parse(parsed, std::string(json));
        EXPECT_EQ(FailureText<WebDriverException>([&] { CapabilitiesFromJson(parsed); }),
                  "Capabilities is not an object at line N, file webdriver/capabilities.cpp")
            << json;
    }
}

// The three default keys overwrite the caller's values, here "firefox", "LINUX" and "99", while
// the unrelated "x" stays. A picojson object is a sorted map, so the serialized text has a fixed
// key order and can be compared whole.
TEST(Capabilities, ChromeDefaultsReplaceWhatWasThere) {
    picojson::value parsed;
    picojson::parse(parsed, std::string(R"({"browserName":"firefox","platform":"LINUX","version":"99","x":1})"));
    Capabilities capabilities = CapabilitiesFromJson(parsed);
    AddChromeDefaults(capabilities);
    EXPECT_EQ(picojson::value(capabilities).serialize(),
              R"({"browserName":"chrome","platform":"ANY","version":"","x":1})");
}

class ClientAgainstFakeDriver : public ::testing::Test {
protected:
    // The session id "s1" in these paths comes from the fake's built-in reply to POST /session. A
    // search from the session yields "e1" and one below it "e2", so a request path tells which
    // element it was sent for.
    void SetUp() override {
        driver_.Script("POST", "/session/s1/element", {200, R"({"status":0,"value":{"ELEMENT":"e1"}})"});
        driver_.Script("POST", "/session/s1/element/e1/element", {200, R"({"status":0,"value":{"ELEMENT":"e2"}})"});
        // Lists need a script of their own because the fake's default value is null, not an array.
        for (const char* path : {"/session/s1/elements", "/session/s1/element/e1/elements"}) {
            driver_.Script("POST", path, {200, R"({"status":0,"value":[]})"});
        }
    }

    // Constructing the WebDriver already sends POST /session, so that request precedes those of
    // the test's own commands. The session lasts until the returned pointer and the elements found
    // through it are gone.
    std::unique_ptr<WebDriver> Open() {
        return std::make_unique<WebDriver>(velmo::collect::HeadlessChrome(), Capabilities(), driver_.Address());
    }

    FakeDriver driver_;
};

TEST_F(ClientAgainstFakeDriver, NewSessionBodyIsCompactInKeyOrder) {
    auto webdriver = Open();
    const auto created = driver_.Requests("POST", "/session");
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(
        created[0].body,
        R"({"desiredCapabilities":{"browserName":"chrome","goog:chromeOptions":{"args":["--headless=new",)"
        R"("--disable-gpu","--window-size=1920,1080"]},"platform":"ANY","version":""},"requiredCapabilities":{}})");
}

// One command of the client and the request it must put on the wire.
struct WireCase {
    const char* name;
    // Receives both the session and an element found in it; a case uses whichever its command
    // belongs to.
    std::function<void(const WebDriver&, const Element&)> command;
    const char* method;
    std::string path;
    // Empty for GET and also for a POST without arguments, such as Click.
    std::string body;
};

const std::vector<WireCase> kWireCases = {
    {"Navigate", [](const WebDriver& s, const Element&) { s.Navigate("http://127.0.0.1:8/a b?q=\"x\""); }, "POST",
     "/session/s1/url", R"({"url":"http:\/\/127.0.0.1:8\/a b?q=\"x\""})"},
    {"ImplicitWait", [](const WebDriver& s, const Element&) { s.SetImplicitTimeoutMs(10000); }, "POST",
     "/session/s1/timeouts/implicit_wait", R"({"ms":10000})"},
    {"GetUrl", [](const WebDriver& s, const Element&) { s.GetUrl(); }, "GET", "/session/s1/url", ""},
    {"SessionEnter", [](const WebDriver& s, const Element&) { s.SendKeys({Keys::Enter}); }, "POST", "/session/s1/keys",
     "{\"value\":[\"\xEE\x80\x87\"]}"},
    {"SessionKeyboardList",
     [](const WebDriver& s, const Element&) {
         // Two strings stay two entries of the value array; they are not joined into "ab/c".
         s.GetKeyboard().SendKeys(std::vector<std::string>{"a", "b/c"});
     },
     "POST", "/session/s1/keys", R"({"value":["a","b\/c"]})"},
    {"FindByCss", [](const WebDriver& s, const Element&) { s.FindElement(ByCss("a[href='/x']")); }, "POST",
     "/session/s1/element", R"({"using":"css selector","value":"a[href='\/x']"})"},
    {"FindAllByTag", [](const WebDriver& s, const Element&) { s.FindElements(ByTag("li")); }, "POST",
     "/session/s1/elements", R"({"using":"tag name","value":"li"})"},
    {"FindBelowElement", [](const WebDriver&, const Element& e) { e.FindElement(ByTag("td")); }, "POST",
     "/session/s1/element/e1/element", R"({"using":"tag name","value":"td"})"},
    {"FindAllBelowElement", [](const WebDriver&, const Element& e) { e.FindElements(ByCss("td.x")); }, "POST",
     "/session/s1/element/e1/elements", R"({"using":"css selector","value":"td.x"})"},
    {"Text", [](const WebDriver&, const Element& e) { e.GetText(); }, "GET", "/session/s1/element/e1/text", ""},
    {"Attribute", [](const WebDriver&, const Element& e) { e.GetAttribute("href"); }, "GET",
     "/session/s1/element/e1/attribute/href", ""},
    {"Click", [](const WebDriver&, const Element& e) { e.Click(); }, "POST", "/session/s1/element/e1/click", ""},
    {"Clear", [](const WebDriver&, const Element& e) { e.Clear(); }, "POST", "/session/s1/element/e1/clear", ""},
    {"TypeEscapes", [](const WebDriver&, const Element& e) { e.SendKeys("q\"\\\b\f\n\r\t\x01\x7F\xC3\xA9"); }, "POST",
     "/session/s1/element/e1/value",
     R"({"value":["q\"\\\b\f\n\r\t\u0001\u007f)"
     "\xC3\xA9"
     R"("]})"},
};

class WireRequests : public ClientAgainstFakeDriver, public ::testing::WithParamInterface<WireCase> {};

TEST_P(WireRequests, CommandSendsExactlyThisRequest) {
    const WireCase& wire = GetParam();
    auto webdriver = Open();
    // This search sends a request too, with the selector "#e1". A command that sent nothing would
    // leave it as the last request and fail the comparison, even for FindByCss, which has the same
    // path but another selector.
    const Element element = webdriver->FindElement(ByCss("#e1"));
    wire.command(*webdriver, element);

    // Read while the session is still open, since closing it would add a DELETE as the last
    // request.
    const auto request = driver_.LastRequest();
    EXPECT_EQ(request.method, wire.method);
    EXPECT_EQ(request.path, wire.path);
    EXPECT_EQ(request.body, wire.body);
    EXPECT_EQ(request.Header("Accept"), "application/json;charset=UTF-8");
    // The header goes with the method, not with the body: Click has an empty body and still
    // carries it.
    EXPECT_EQ(request.HasHeader("Content-Type"), request.method == "POST");
}

// GoogleTest builds the test names from this field, so names must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Commands, WireRequests, ::testing::ValuesIn(kWireCases),
                         [](const ::testing::TestParamInfo<WireCase>& info) { return info.param.name; });

TEST_F(ClientAgainstFakeDriver, SessionEndsOnlyOnceTheLastElementIsGone) {
    auto webdriver = Open();
    auto outer = std::make_unique<Element>(webdriver->FindElement(ByCss("#e1")));
    auto inner = std::make_unique<Element>(outer->FindElement(ByTag("span")));

    // Three objects hold the session at this point. Dropping the WebDriver and the outer element
    // leaves only the inner one, which must still work although the element it was found through
    // is gone.
    webdriver.reset();
    outer.reset();
    EXPECT_TRUE(driver_.Requests("DELETE", "/session/s1").empty()) << "ended while an element was still held";
    inner->Click();
    EXPECT_EQ(driver_.LastRequest().path, "/session/s1/element/e2/click");

    inner.reset();
    EXPECT_EQ(driver_.Requests("DELETE", "/session/s1").size(), 1u);
    EXPECT_EQ(driver_.LastRequest().method, "DELETE");
}

TEST_F(ClientAgainstFakeDriver, SessionEndsWithItsWebDriverAndElementsSendNothing) {
    {
        auto webdriver = Open();
        const Element element = webdriver->FindElement(ByCss("#e1"));
        // Counted after the search, so that any increase could come only from copying the element
        // or destroying the copy.
        const auto before = driver_.Requests().size();
        { const Element copy = element; }
        EXPECT_EQ(driver_.Requests().size(), before);
    }
    // The element was declared after the WebDriver and so was destroyed before it; both are gone
    // here, and together they caused one DELETE.
    EXPECT_EQ(driver_.Requests("DELETE", "/session/s1").size(), 1u);
    EXPECT_EQ(driver_.LastRequest().method, "DELETE");
}

TEST_F(ClientAgainstFakeDriver, DestructionWhileTheDriverIsGoneDoesNotThrow) {
    auto webdriver = Open();
    driver_.Stop();
    // Ending the session needs a DELETE that can no longer be delivered. The failure has to stay
    // inside the destructor, because an exception leaving it would terminate the process.
    EXPECT_NO_THROW(webdriver.reset());
}

TEST_F(ClientAgainstFakeDriver, NullUrlReadsAsNullText) {
    driver_.Script("GET", "/session/s1/url", {200, R"({"status":0,"value":null})"});
    EXPECT_EQ(Open()->GetUrl(), "null");
}

// Replies to POST /session that must not give a session.
struct RefusedSession {
    const char* name;
    int http_code;
    std::string body;
    std::string failure;  // before the CreateSession context
};

class SessionRefusal : public ClientAgainstFakeDriver, public ::testing::WithParamInterface<RefusedSession> {};

TEST_P(SessionRefusal, FailsWithTheCreateSessionContext) {
    const RefusedSession& refused = GetParam();
    // Replaces the reply scripted by the fake's constructor, which would have opened "s1".
    driver_.Script("POST", "/session", {refused.http_code, refused.body});
    const std::string body = R"({"desiredCapabilities":{},"requiredCapabilities":{}})";

    std::string expected = refused.failure;
    // With HTTP 200 the reply passes the transport layers and is refused by the client itself, so
    // the CreateSession context follows at once. With another code, here 500, ProcessResponse and
    // Upload add their contexts first.
    if (refused.http_code != 200) {
        expected +=
            " at line N, file webdriver/detail/resource.cpp called from "
            "webdriver::detail::Resource::ProcessResponse (HTTP code: " +
            std::to_string(refused.http_code) + ", body: " + refused.body +
            ") called from webdriver::detail::Resource::Upload (request: POST, command: session, resource: " +
            driver_.Address() + ", data: " + body + ")";
    }
    expected += " called from webdriver::Client::CreateSession";

    EXPECT_EQ(FailureText<WebDriverException>([&] { WebDriver(Capabilities(), Capabilities(), driver_.Address()); }),
              expected);
    // No session was taken over, so none is ended, even where the refused reply did name "s1".
    EXPECT_TRUE(driver_.Requests("DELETE", "/session/s1").empty());
}

// The id must be a JSON string: the number 5 is refused just like a missing id, not converted to
// "5".
INSTANTIATE_TEST_SUITE_P(
    Replies, SessionRefusal,
    ::testing::Values(RefusedSession{"NumericSessionId", 200, R"({"sessionId":5,"status":0,"value":{}})",
                                     "Session ID is not a string at line N, file webdriver/client.cpp"},
                      RefusedSession{"NoSessionId", 200, R"({"status":0,"value":{}})",
                                     "Session ID is not a string at line N, file webdriver/client.cpp"},
                      RefusedSession{"GrantedCapabilitiesNotObject", 200, R"({"sessionId":"s1","status":0,"value":[]})",
                                     "Capabilities is not an object at line N, file webdriver/client.cpp"},
                      RefusedSession{
                          "CannotCreate", 500, R"({"status":33,"value":{"message":"no chrome"}})",
                          "Server failed to execute command (message: no chrome, status: A new session could not be "
                          "created., status_code: 33)"}),
    [](const ::testing::TestParamInfo<RefusedSession>& info) { return info.param.name; });

TEST(ClientWithoutDriver, CreatingTheSessionFailsWithTheTransportText) {
    const std::string address = velmo::test::RefusingAddress();
    const std::string text =
        FailureText<WebDriverException>([&] { WebDriver(Capabilities(), Capabilities(), address); });

    // Only the two ends are compared; the message between them is the transport's own wording.
    const std::string start = "Cannot perform HTTP request (result: 7, message: ";
    const std::string end =
        ") at line N, file webdriver/detail/http_request.cpp called from webdriver::detail::Resource::Upload "
        "(request: POST, command: session, resource: " +
        address +
        ", data: {\"desiredCapabilities\":{},\"requiredCapabilities\":{}}) called from "
        "webdriver::Client::CreateSession";
    // Demands a non-empty message, and guards the subtraction below: with a text shorter than the
    // ending, the unsigned result would wrap around and substr would throw.
    ASSERT_GT(text.size(), start.size() + end.size()) << text;
    EXPECT_EQ(text.substr(0, start.size()), start);
    EXPECT_EQ(text.substr(text.size() - end.size()), end);
}

}  // namespace
}  // namespace webdriver

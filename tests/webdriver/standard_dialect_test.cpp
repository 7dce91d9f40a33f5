#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "collect/browser_capabilities.h"
#include "tests/webdriver/failure_text.h"
#include "tests/webdriver/fake_driver.h"
#include "webdriver/capabilities.h"
#include "webdriver/client.h"
#include "webdriver/element.h"
#include "webdriver/exception.h"

namespace webdriver {
namespace {

using velmo::collect::HeadlessChrome;
using velmo::test::FailureText;
using velmo::test::FakeDriver;
using velmo::test::RecordedRequest;
using velmo::test::ScriptedReply;

// The member name by which the W3C standard marks a JSON object as a reference to an element. It
// is fixed by the standard and must match to the letter.
constexpr char kElementKey[] = "element-6066-11e4-a52e-4f735466cecf";

// Bodies are compared as text, so the order of the members counts: picojson keeps an object in a
// std::map and writes its names sorted. The platform and version here have no place in the
// standard's form below.
const std::string kWireBody =
    R"({"desiredCapabilities":{"browserName":"chrome","goog:chromeOptions":{"args":["--headless=new",)"
    R"("--disable-gpu","--window-size=1920,1080"]},"platform":"ANY","version":""},"requiredCapabilities":{}})";
const std::string kStandardBody =
    R"({"capabilities":{"alwaysMatch":{"browserName":"chrome","goog:chromeOptions":{"args":["--headless=new",)"
    R"("--disable-gpu","--window-size=1920,1080"]}}}})";

// Takes JSON text, not plain text: Value("null") gives {"value":null}, and a string has to bring
// its own quotes.
std::string Value(const std::string& value) { return R"({"value":)" + value + "}"; }

// The id goes in unescaped and gets its quotes here, so Ref("e1") can be passed straight to Value.
std::string Ref(const std::string& id) { return std::string(R"({")") + kElementKey + R"(":")" + id + R"("})"; }

// Neither argument is escaped, so a quote or a backslash in one would spoil the JSON. The reply
// has no status member, which is what sets it apart from a refusal of the wire protocol.
std::string StandardError(const std::string& error, const std::string& message) {
    return Value(R"({"error":")" + error + R"(","message":")" + message + R"(","stacktrace":""})");
}

// The session id stands inside value, whereas the wire protocol puts it beside value; the client
// has to find it in either place.
const ScriptedReply kStandardSession{200, Value(R"({"capabilities":{"browserName":"chrome"},"sessionId":"s1"})")};
const ScriptedReply kInvalidArgument{400, StandardError("invalid argument", "invalid argument: no capabilities")};

// The bodies of every new-session request, in order.
std::vector<std::string> SessionBodies(const FakeDriver& driver) {
    std::vector<std::string> bodies;
    for (const RecordedRequest& request : driver.Requests("POST", "/session")) {
        bodies.push_back(request.body);
    }
    return bodies;
}

// Tells the dialect of a session by the command that sets its implicit wait.
std::string ImplicitWaitPath(const WebDriver& webdriver, const FakeDriver& driver) {
    // The path alone tells the dialects apart: the wire protocol's ends in
    // /timeouts/implicit_wait, the standard's in /timeouts. It must be read before the session
    // ends, as the closing DELETE would then be the last request.
    webdriver.SetImplicitTimeoutMs(10000);
    return driver.LastRequest().path;
}

// The driver's answers to the first new-session request and the requests
// and dialect that follow.
struct Negotiation {
    const char* name;
    // One reply for each new-session request that is expected, given out in this order.
    std::vector<ScriptedReply> replies;
    // As long as replies: one body when the first answer settles the dialect, two when the client
    // has to ask again.
    std::vector<std::string> bodies;
    std::string implicit_wait_path;
};

class SessionNegotiation : public ::testing::TestWithParam<Negotiation> {
protected:
    FakeDriver driver_;
};

TEST_P(SessionNegotiation, AsksAgainInTheStandardFormOnlyAfterARefusalInTheStandardsShape) {
    const Negotiation& negotiation = GetParam();
    for (const ScriptedReply& reply : negotiation.replies) {
        // ScriptNext queues its replies, so two requests to the same path can get different
        // answers; Script sets one answer for them all.
        driver_.ScriptNext("POST", "/session", reply);
    }
    // The negotiation is over when the constructor returns. The session is kept in a variable
    // because ImplicitWaitPath still sends a command through it.
    const WebDriver webdriver(HeadlessChrome(), Capabilities(), driver_.Address());
    EXPECT_EQ(SessionBodies(driver_), negotiation.bodies);
    EXPECT_EQ(ImplicitWaitPath(webdriver, driver_), negotiation.implicit_wait_path);
}

// The shape of the refusal decides, not its HTTP code: a 400 and a 500 both lead to the second
// request. In StandardSessionAtOnce the driver accepts the wire form but answers in the
// standard's, so there is one request and the dialect comes from the reply.
INSTANTIATE_TEST_SUITE_P(
    Replies, SessionNegotiation,
    ::testing::Values(Negotiation{"WireProtocolAccepted",
                                  {{200, R"({"sessionId":"s1","status":0,"value":{}})"}},
                                  {kWireBody},
                                  "/session/s1/timeouts/implicit_wait"},
                      Negotiation{"InvalidArgument",
                                  {kInvalidArgument, kStandardSession},
                                  {kWireBody, kStandardBody},
                                  "/session/s1/timeouts"},
                      Negotiation{
                          "SessionNotCreated",
                          {{500, StandardError("session not created", "session not created: no desired capabilities")},
                           kStandardSession},
                          {kWireBody, kStandardBody},
                          "/session/s1/timeouts"},
                      Negotiation{"StandardSessionAtOnce", {kStandardSession}, {kWireBody}, "/session/s1/timeouts"}),
    [](const ::testing::TestParamInfo<Negotiation>& info) { return info.param.name; });

TEST(NamedBrowser, IsInTheChromeOptionsOfBothDialectsJsonEscapedAndNothingElseChanges) {
    FakeDriver driver;
    driver.ScriptNext("POST", "/session", kInvalidArgument);
    driver.ScriptNext("POST", "/session", kStandardSession);
    const std::string binary = "C:\\Users\\Zo\xc3\xab\\AppData\\Local\\Chrome Beta\\chrome.exe";
    const WebDriver webdriver(HeadlessChrome(binary), Capabilities(), driver.Address());
    // The path as JSON writes it: each backslash escaped, the rest UTF-8 as
    // it is.
    const std::string named =
        R"("goog:chromeOptions":{"args":["--headless=new","--disable-gpu","--window-size=1920,1080"],)"
        R"("binary":"C:\\Users\\Zo)"
        "\xc3\xab"
        R"(\\AppData\\Local\\Chrome Beta\\chrome.exe"})";
    EXPECT_EQ(SessionBodies(driver), (std::vector<std::string>{
                                         R"({"desiredCapabilities":{"browserName":"chrome",)" + named +
                                             R"(,"platform":"ANY","version":""},"requiredCapabilities":{}})",
                                         R"({"capabilities":{"alwaysMatch":{"browserName":"chrome",)" + named + "}}}",
                                     }));
}

// First replies that fail the session without a second request.
struct FinalRefusal {
    const char* name;
    ScriptedReply reply;
    std::string failure;
};

class FinalSessionRefusal : public ::testing::TestWithParam<FinalRefusal> {
protected:
    FakeDriver driver_;
};

TEST_P(FinalSessionRefusal, FailsWithTheWireProtocolsTextAfterOneRequest) {
    const FinalRefusal& refusal = GetParam();
    // Script answers any number of these requests alike, so a client that asked again would get
    // the same refusal and show up as a second body below.
    driver_.Script("POST", "/session", refusal.reply);
    const std::string text =
        FailureText<WebDriverException>([&] { WebDriver(HeadlessChrome(), Capabilities(), driver_.Address()); });
    // Cuts off the place and the layers and leaves the failed check. Without " at line " find
    // gives npos and the whole text is compared, so an unexpected text, or an empty one, is shown
    // in full.
    EXPECT_EQ(text.substr(0, text.find(" at line ")), refusal.failure);
    EXPECT_EQ(SessionBodies(driver_), std::vector<std::string>{kWireBody});
}

// Each reply misses some part of the standard's refusal. Those with a status count as the wire
// protocol's, even when value.error is there too, as in StandardShapeWithStatus; the HTML page is
// not JSON, and the last reply has a message but no error code.
INSTANTIATE_TEST_SUITE_P(
    Replies, FinalSessionRefusal,
    ::testing::Values(
        FinalRefusal{"WireNotCreated",
                     {200, R"({"status":33,"value":{"message":"session not created"}})"},
                     "Non-zero response status code"},
        FinalRefusal{"WireTimeOut",
                     {500, R"({"status":21,"value":{"message":"timeout"}})"},
                     "Server failed to execute command (message: timeout, status: An operation did not complete "
                     "before its timeout expired., status_code: 21)"},
        FinalRefusal{"StandardShapeWithStatus",
                     {500, R"({"status":13,"value":{"error":"unknown error","message":"boom"}})"},
                     "Server failed to execute command (message: boom, status: An unknown server-side error "
                     "occurred while processing the command., status_code: 13)"},
        FinalRefusal{"InvalidRequestWithStatus",
                     {400, R"({"status":13,"value":{"error":"invalid argument","message":"no"}})"},
                     "HTTP code indicates that request is invalid"},
        FinalRefusal{"HtmlNotFound", {404, "<html>Not Found</html>"}, "HTTP code indicates that request is invalid"},
        FinalRefusal{"ErrorWithoutErrorCode",
                     {500, R"({"value":{"message":"boom"}})"},
                     "Server response has no member \"status\""}),
    [](const ::testing::TestParamInfo<FinalRefusal>& info) { return info.param.name; });

TEST(StandardSessionRefusal, TheSecondRequestsFailureHasEveryLayerOfTheStandardRequest) {
    FakeDriver driver;
    const std::string refused = StandardError("session not created", "session not created: no chrome");
    // The one script answers both requests: the refusal of the wire form leads to the standard's
    // form, and the refusal of that one is final.
    driver.Script("POST", "/session", {500, refused});
    // The text tells of the second request alone, as the data with kStandardBody shows. The
    // resource is the driver's bare address because there is no session yet, and the error
    // "session not created" appears as the wire protocol's status 33.
    EXPECT_EQ(FailureText<WebDriverException>([&] { WebDriver(HeadlessChrome(), Capabilities(), driver.Address()); }),
              "Server failed to execute command (message: session not created: no chrome, status: A new session could "
              "not be created., status_code: 33) at line N, file webdriver/detail/resource.cpp called from "
              "webdriver::detail::Resource::ProcessResponse (HTTP code: 500, body: " +
                  refused +
                  ") called from webdriver::detail::Resource::Upload (request: POST, command: session, resource: " +
                  driver.Address() + ", data: " + kStandardBody + ") called from webdriver::Client::CreateSession");
    EXPECT_EQ(SessionBodies(driver), (std::vector<std::string>{kWireBody, kStandardBody}));
}

TEST(StandardSessionOnRequest, TheFirstRequestIsTheStandardsWithOnlyTheCapabilitiesItKnows) {
    FakeDriver driver;
    driver.Script("POST", "/session", kStandardSession);
    // The standard's form has one set of capabilities, so desired and required are merged, and the
    // required "chromium" replaces the desired "chrome". loggingPrefs is not a capability of the
    // standard and is dropped, while goog:chromeOptions stays, as the standard allows extension
    // names with a colon.
    Capabilities desired = HeadlessChrome();
    // A value of false must be sent like any other and not be taken for a capability that was
    // never set.
    desired["acceptInsecureCerts"] = picojson::value(false);
    desired["loggingPrefs"] = picojson::value(picojson::object());
    Capabilities required;
    required["browserName"] = picojson::value("chromium");
    // With the dialect given there is no request in the wire form, not even a first one to try it,
    // so a single body is expected.
    const WebDriver webdriver(desired, required, driver.Address(), Dialect::Standard);
    EXPECT_EQ(SessionBodies(driver),
              std::vector<std::string>{
                  R"({"capabilities":{"alwaysMatch":{"acceptInsecureCerts":false,"browserName":"chromium",)"
                  R"("goog:chromeOptions":{"args":["--headless=new","--disable-gpu","--window-size=1920,1080"]}}}})"});
    EXPECT_EQ(ImplicitWaitPath(webdriver, driver), "/session/s1/timeouts");
}

TEST(StandardSessionOnRequest, AReplyWithoutSessionIdOrCapabilitiesFails) {
    // Pairs a reply with the check that must fail. The id is checked before the capabilities: the
    // value "s1" has neither and fails for the id, and it is not taken for an id itself.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {Value(R"({"capabilities":{}})"), "Session ID is not a string"},
        {Value(R"({"capabilities":{},"sessionId":7})"), "Session ID is not a string"},
        {Value(R"("s1")"), "Session ID is not a string"},
        {Value(R"({"sessionId":"s1"})"), "Capabilities is not an object"},
        {Value(R"({"capabilities":[],"sessionId":"s1"})"), "Capabilities is not an object"},
    };
    for (const auto& [reply, check] : cases) {
        FakeDriver driver;
        driver.Script("POST", "/session", {200, reply});
        EXPECT_EQ(FailureText<WebDriverException>(
                      [&] { WebDriver(Capabilities(), Capabilities(), driver.Address(), Dialect::Standard); }),
                  check + " at line N, file webdriver/client.cpp called from webdriver::Client::CreateSession")
            << reply;
        // No session object came to be, so nothing may be deleted, even in the rows where the id
        // s1 could be read.
        EXPECT_TRUE(driver.Requests("DELETE", "/session/s1").empty());
    }
}

class StandardSession : public ::testing::Test {
protected:
    // The scripts come first because the constructor at the end already sends the new-session
    // request. A search from the page finds e1, and a search below e1 finds e2.
    void SetUp() override {
        driver_.Script("POST", "/session", kStandardSession);
        driver_.Script("POST", "/session/s1/element", {200, Value(Ref("e1"))});
        driver_.Script("POST", "/session/s1/element/e1/element", {200, Value(Ref("e2"))});
        webdriver_ =
            std::make_unique<WebDriver>(HeadlessChrome(), Capabilities(), driver_.Address(), Dialect::Standard);
    }

    // Sends a request on each call, so a test that reads LastRequest for another command has to
    // call this first.
    Element FirstElement() const { return webdriver_->FindElement(ByCss("#e1")); }
    std::string SessionUrl() const { return driver_.Address() + "/session/s1"; }

    FakeDriver driver_;
    // Declared after driver_ and so destroyed before it: the driver still runs when the session
    // sends its closing DELETE.
    std::unique_ptr<WebDriver> webdriver_;
};

// One command of the client and the request it must send in the standard's
// dialect.
struct StandardCase {
    const char* name;
    // Is given the session and the element e1, and uses whichever of the two the command belongs
    // to.
    std::function<void(const WebDriver&, const Element&)> command;
    const char* method;
    std::string path;
    // Compared byte for byte; empty for a GET.
    std::string body;
};

// Click and Clear send {} rather than nothing, as the standard takes only a JSON object for the
// body of a POST. In TypeTheWholeText the two bytes C3 9F go out as they are, while the quote and
// the slash are escaped, the slash because picojson writes it as \/.
const std::vector<StandardCase> kStandardCases = {
    {"Navigate", [](const WebDriver& s, const Element&) { s.Navigate("http://127.0.0.1:8/a"); }, "POST",
     "/session/s1/url", R"({"url":"http:\/\/127.0.0.1:8\/a"})"},
    {"ImplicitWait", [](const WebDriver& s, const Element&) { s.SetImplicitTimeoutMs(10000); }, "POST",
     "/session/s1/timeouts", R"({"implicit":10000})"},
    {"GetUrl", [](const WebDriver& s, const Element&) { s.GetUrl(); }, "GET", "/session/s1/url", ""},
    {"FindBelowElement", [](const WebDriver&, const Element& e) { e.FindElement(ByTag("td")); }, "POST",
     "/session/s1/element/e1/element", R"({"using":"tag name","value":"td"})"},
    {"Text", [](const WebDriver&, const Element& e) { e.GetText(); }, "GET", "/session/s1/element/e1/text", ""},
    {"Attribute", [](const WebDriver&, const Element& e) { e.GetAttribute("style"); }, "GET",
     "/session/s1/element/e1/attribute/style", ""},
    {"Click", [](const WebDriver&, const Element& e) { e.Click(); }, "POST", "/session/s1/element/e1/click", "{}"},
    {"Clear", [](const WebDriver&, const Element& e) { e.Clear(); }, "POST", "/session/s1/element/e1/clear", "{}"},
    {"TypeTheWholeText", [](const WebDriver&, const Element& e) { e.SendKeys("pit lane \xC3\x9F 42\"/"); }, "POST",
     "/session/s1/element/e1/value", "{\"text\":\"pit lane \xC3\x9F 42\\\"\\/\"}"},
    {"KeyboardListAsOneText",
     [](const WebDriver&, const Element& e) {
         // The list becomes one text: a and b, followed by Enter as the character U+E007, whose
         // UTF-8 bytes are EE 80 87.
         e.GetKeyboard().SendKeys(std::vector<std::string>{"a", "b", Keys::Enter});
     },
     "POST", "/session/s1/element/e1/value", "{\"text\":\"ab\xEE\x80\x87\"}"},
};

// WithParamInterface adds the parameter alone. TestWithParam would bring a second ::testing::Test
// base beside that of StandardSession.
class StandardRequests : public StandardSession, public ::testing::WithParamInterface<StandardCase> {};

TEST_P(StandardRequests, CommandSendsExactlyThisRequest) {
    const StandardCase& standard = GetParam();
    // Found before the command runs, so that the last request below is the command's and not the
    // search's.
    const Element element = FirstElement();
    standard.command(*webdriver_, element);

    const auto request = driver_.LastRequest();
    EXPECT_EQ(request.method, standard.method);
    EXPECT_EQ(request.path, standard.path);
    EXPECT_EQ(request.body, standard.body);
    EXPECT_EQ(request.Header("Accept"), "application/json;charset=UTF-8");
    // Works in both directions: a POST must have the header and a GET must not.
    EXPECT_EQ(request.HasHeader("Content-Type"), request.method == "POST");
}

INSTANTIATE_TEST_SUITE_P(Commands, StandardRequests, ::testing::ValuesIn(kStandardCases),
                         [](const ::testing::TestParamInfo<StandardCase>& info) { return info.param.name; });

TEST_F(StandardSession, KeysForThePageGoToItsActiveElement) {
    driver_.Script("GET", "/session/s1/element/active", {200, Value(Ref("focused"))});
    // Opening the session has already sent requests, so this count is the index of the first one
    // that SendKeys causes.
    const auto before = driver_.Requests().size();
    // Typing at the page takes two requests in this dialect: one asks which element has the focus,
    // the other sends the text to that element.
    webdriver_->SendKeys({Keys::Enter});

    const auto requests = driver_.Requests();
    ASSERT_EQ(requests.size(), before + 2);
    EXPECT_EQ(requests[before].method + " " + requests[before].path, "GET /session/s1/element/active");
    EXPECT_EQ(requests[before + 1].method + " " + requests[before + 1].path, "POST /session/s1/element/focused/value");
    EXPECT_EQ(requests[before + 1].body, "{\"text\":\"\xEE\x80\x87\"}");
}

TEST_F(StandardSession, ElementReferencesUnderTheStandardsKeyAddressTheirElements) {
    // The ids arrive as b, a, so a client that sorted them instead of keeping the driver's order
    // would fail.
    driver_.Script("POST", "/session/s1/elements", {200, Value("[" + Ref("b") + "," + Ref("a") + "]")});
    // Takes the place of the e2 scripted in SetUp. The dots of this id must reach the path of the
    // click unchanged.
    driver_.Script("POST", "/session/s1/element/e1/element", {200, Value(Ref("f.1.d.2.e.3"))});
    std::vector<std::string> ids;
    for (const Element& element : webdriver_->FindElements(ByTag("li"))) {
        ids.push_back(element.GetId());
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"b", "a"}));

    FirstElement().FindElement(ByTag("a")).Click();
    EXPECT_EQ(driver_.LastRequest().path, "/session/s1/element/f.1.d.2.e.3/click");
}

// An attribute as the page holds it, the element's property of that name,
// and what GetAttribute gives, as the wire protocol gave it.
struct AttributeCase {
    const char* name;
    std::string attribute_name;
    // This and property are JSON text as the driver sends it, so strings carry their own quotes.
    // read is the plain result, in which a JSON null appears as the text null.
    std::string attribute;
    std::string property;
    std::string read;
    // True for href and src when the attribute holds some text. A null or empty attribute, or
    // another name such as style, is settled by the first answer.
    bool property_asked;
};

class StandardAttributes : public StandardSession, public ::testing::WithParamInterface<AttributeCase> {};

TEST_P(StandardAttributes, ReadLikeTheWireProtocolsAttributes) {
    const AttributeCase& attribute = GetParam();
    const std::string path = "/session/s1/element/e1/";
    driver_.Script("GET", path + "attribute/" + attribute.attribute_name, {200, Value(attribute.attribute)});
    // Scripted even for the cases that must not ask for it: a needless request would get a usable
    // answer and then be caught by the count below.
    driver_.Script("GET", path + "property/" + attribute.attribute_name, {200, Value(attribute.property)});
    EXPECT_EQ(FirstElement().GetAttribute(attribute.attribute_name), attribute.read);
    EXPECT_EQ(driver_.Requests("GET", path + "property/" + attribute.attribute_name).size(),
              attribute.property_asked ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Attributes, StandardAttributes,
    ::testing::Values(AttributeCase{"RelativeLinkResolved", "href", R"("/profile/482913")",
                                    R"("http://127.0.0.1:8/profile/482913")", "http://127.0.0.1:8/profile/482913",
                                    true},
                      AttributeCase{"ImageResolved", "src", R"("pic.png")", R"("http://127.0.0.1:8/pic.png")",
                                    "http://127.0.0.1:8/pic.png", true},
                      AttributeCase{"NoLinkIsNull", "href", "null", R"("")", "null", false},
                      AttributeCase{"EmptyLinkStaysEmpty", "href", R"("")", R"("http://127.0.0.1:8/")", "", false},
                      AttributeCase{"LinkWithoutPropertyAsWritten", "href", R"("/x")", "null", "/x", true},
                      AttributeCase{"StyleAsWritten", "style", R"css("background-image:url(/icon/flags/DK.png)")css",
                                    R"("x")", "background-image:url(/icon/flags/DK.png)", false}),
    [](const ::testing::TestParamInfo<AttributeCase>& info) { return info.param.name; });

// An error code of the standard, its HTTP code, and the wire protocol's
// status it is judged as.
struct ErrorCase {
    const char* error;
    int http_code;
    std::int32_t status;
};

class StandardErrors : public StandardSession, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(StandardErrors, FailAsTheWireProtocolsStatusWithTheDriversMessage) {
    const ErrorCase& error = GetParam();
    // The message is made from the error code, so each case checks a text of its own and a message
    // mixed up with another would show.
    driver_.Script("GET", "/session/s1/element/e1/text",
                   {error.http_code, StandardError(error.error, std::string(error.error) + ": details")});
    // Found outside the try block, so that a failure of the search is not taken for the one under
    // test.
    const Element element = FirstElement();
    try {
        element.GetText();
        ADD_FAILURE() << "no failure";
    } catch (const CommandFailedException& failure) {
        EXPECT_EQ(failure.status_code, error.status);
        EXPECT_EQ(failure.driver_message, std::string(error.error) + ": details");
        // Only the start is compared, because the description of the status that follows differs
        // from case to case.
        EXPECT_EQ(
            std::string(failure.what())
                .rfind("Server failed to execute command (message: " + std::string(error.error) + ": details, status: ",
                       0),
            0u)
            << failure.what();
    }
}

// Several errors may share a status: "unknown command" and "unknown method" both become 9, and
// those without a counterpart, even a code foreign to the standard, become 13, the status of
// "unknown error". A 404 or 400 must not end the judging early, as it does in the wire dialect;
// the error in the body decides.
INSTANTIATE_TEST_SUITE_P(
    Errors, StandardErrors,
    ::testing::Values(ErrorCase{"invalid session id", 404, 6}, ErrorCase{"no such element", 404, 7},
                      ErrorCase{"no such frame", 404, 8}, ErrorCase{"unknown command", 404, 9},
                      ErrorCase{"unknown method", 405, 9}, ErrorCase{"stale element reference", 404, 10},
                      ErrorCase{"element not interactable", 400, 11}, ErrorCase{"invalid element state", 400, 12},
                      ErrorCase{"unknown error", 500, 13}, ErrorCase{"javascript error", 500, 17},
                      ErrorCase{"timeout", 500, 21}, ErrorCase{"no such window", 404, 23},
                      ErrorCase{"invalid cookie domain", 400, 24}, ErrorCase{"unable to set cookie", 500, 25},
                      ErrorCase{"unexpected alert open", 500, 26}, ErrorCase{"no such alert", 404, 27},
                      ErrorCase{"script timeout", 500, 28}, ErrorCase{"invalid selector", 400, 32},
                      ErrorCase{"session not created", 500, 33}, ErrorCase{"move target out of bounds", 500, 34},
                      ErrorCase{"element click intercepted", 400, 13}, ErrorCase{"invalid argument", 400, 13},
                      ErrorCase{"insecure certificate", 400, 13}, ErrorCase{"no such cookie", 404, 13},
                      ErrorCase{"no such shadow root", 404, 13}, ErrorCase{"detached shadow root", 404, 13},
                      ErrorCase{"unable to capture screen", 500, 13}, ErrorCase{"unsupported operation", 500, 13},
                      ErrorCase{"not an error of the standard", 500, 13}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) {
        // GoogleTest wants test names without spaces, so "no such element" becomes
        // no_such_element. The names must also differ from one another, which holds as long as no
        // error is listed twice.
        std::string name;
        for (const char c : std::string(info.param.error)) {
            // The cast is needed because isalpha is undefined for a negative value, which a plain
            // char can have.
            name += std::isalpha(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

// A failing command of the standard's dialect and the whole text it must
// raise.
struct StandardFailure {
    const char* name;
    int http_code;
    std::string body;
    std::string failure;  // before the check's place
};

class StandardFailures : public StandardSession, public ::testing::WithParamInterface<StandardFailure> {};

TEST_P(StandardFailures, TextTellsEveryLayerInOrder) {
    const StandardFailure& failure = GetParam();
    // Takes the place of the reference to e1 that SetUp scripted for this path.
    driver_.Script("POST", "/session/s1/element", {failure.http_code, failure.body});
    // The layers follow from the inside outwards: the failed check, the reply with its body as
    // received, the request with its data, and the search that sent it. Both the request's
    // resource and the search's context are the session's URL, since the search starts at the
    // page.
    EXPECT_EQ(FailureText<WebDriverException>([&] { webdriver_->FindElement(ByCss("div.none")); }),
              failure.failure +
                  " at line N, file webdriver/detail/resource.cpp called from "
                  "webdriver::detail::Resource::ProcessResponse (HTTP code: " +
                  std::to_string(failure.http_code) + ", body: " + failure.body +
                  ") called from webdriver::detail::Resource::Upload (request: POST, command: element, resource: " +
                  SessionUrl() +
                  R"(, data: {"using":"css selector","value":"div.none"}) called from )"
                  "webdriver::detail::Finder::FindElement (context: " +
                  SessionUrl() + ", strategy: css selector, value: div.none)");
}

// Without an error code a reply is judged by its HTTP code, so a 500 with a mere message is
// unsupported, and a 404 with an HTML page is an invalid request. With a code but no message the
// missing member is reported. A 201 fails although its body holds a good reference.
INSTANTIATE_TEST_SUITE_P(
    Replies, StandardFailures,
    ::testing::Values(
        StandardFailure{"NoSuchElement", 404, StandardError("no such element", "no such element: #x"),
                        "Server failed to execute command (message: no such element: #x, status: An element could "
                        "not be located on the page using the given search parameters., status_code: 7)"},
        StandardFailure{"InvalidSelector", 400, StandardError("invalid selector", "bad"),
                        "Server failed to execute command (message: bad, status: Argument was an invalid selector "
                        "(e.g. XPath/CSS)., status_code: 32)"},
        StandardFailure{"ErrorWithoutMessage", 500, Value(R"({"error":"timeout"})"),
                        "Server response has no member \"value.message\""},
        StandardFailure{"HtmlNotFound", 404, "<html>Not Found</html>", "HTTP code indicates that request is invalid"},
        StandardFailure{"NotJson", 200, "value", "JSON parser error (syntax error at line 1 near: value)"},
        StandardFailure{"NotAnObject", 200, "[]", "Server response is not an object"},
        StandardFailure{"NoValue", 200, "{}", "Server response has no member \"value\""},
        StandardFailure{"ErrorWithoutErrorCode", 500, Value(R"({"message":"boom"})"), "Unsupported HTTP code"},
        StandardFailure{"Created", 201, Value(Ref("e1")), "Unsupported HTTP code"}),
    [](const ::testing::TestParamInfo<StandardFailure>& info) { return info.param.name; });

TEST_F(StandardSession, AResultNeedsNoStatus) {
    // The wire dialect would refuse this reply for its missing status. A JSON null reaches the
    // caller as the text null.
    driver_.Script("GET", "/session/s1/url", {200, Value("null")});
    EXPECT_EQ(webdriver_->GetUrl(), "null");
    // Scripting the path again replaces the answer above.
    driver_.Script("GET", "/session/s1/url", {200, Value(R"("http://127.0.0.1:8/next")")});
    EXPECT_EQ(webdriver_->GetUrl(), "http://127.0.0.1:8/next");
}

TEST_F(StandardSession, EndsWithOneDeleteOfTheSession) {
    // The element is a temporary, gone when this line ends, so nothing in the test but webdriver_
    // holds on to the session afterwards.
    FirstElement().Click();
    // Ends the session here rather than with the fixture, while the test can still read what the
    // driver received.
    webdriver_.reset();
    EXPECT_EQ(driver_.Requests("DELETE", "/session/s1").size(), 1u);
    EXPECT_EQ(driver_.LastRequest().method, "DELETE");
}

}  // namespace
}  // namespace webdriver

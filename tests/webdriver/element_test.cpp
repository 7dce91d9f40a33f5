/*
 * Checks how elements are read from the driver's replies, how they are addressed afterwards and
 * what text a failing command raises. The fixture opens a session on a FakeDriver whose searches
 * find "e1"; a test then scripts the reply of interest, runs a command and looks at the result,
 * the recorded request or the failure. Expected failure texts are complete, from the failed check
 * outwards through the contexts that the layers add, with line numbers reduced to N by
 * FailureText.
 */
#include "webdriver/element.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/webdriver/failure_text.h"
#include "tests/webdriver/fake_driver.h"
#include "webdriver/client.h"
#include "webdriver/exception.h"

namespace webdriver {
namespace {

using velmo::test::FailureText;
using velmo::test::FakeDriver;

// The argument is pasted in as JSON, so a string value has to bring its own quotes, as in
// R"("next")".
std::string Envelope(const std::string& value) { return R"({"status":0,"value":)" + value + "}"; }

class ElementsOnFakeDriver : public ::testing::Test {
protected:
    void SetUp() override {
        driver_.Script("POST", "/session/s1/element", {200, Envelope(R"({"ELEMENT":"e1"})")});
        // The session opens here, so a script set in a test body affects later commands but not
        // the session's creation.
        webdriver_ = std::make_unique<WebDriver>(Capabilities(), Capabilities(), driver_.Address());
    }

    std::string SessionUrl() const { return driver_.Address() + "/session/s1"; }

    FakeDriver driver_;
    // Declared after the driver and so destroyed before it: the closing DELETE still finds the
    // fake listening.
    std::unique_ptr<WebDriver> webdriver_;
};

// Element references in the driver's reply and the id read from each.
struct RefCase {
    const char* name;
    std::string ref;
    std::string id;
};

class ElementRefReading : public ElementsOnFakeDriver, public ::testing::WithParamInterface<RefCase> {};

TEST_P(ElementRefReading, ReadsTheIdTheElementIsAddressedBy) {
    const RefCase& ref = GetParam();
    driver_.Script("POST", "/session/s1/element", {200, Envelope(ref.ref)});
    const Element element = webdriver_->FindElement(ByCss("#x"));
    EXPECT_EQ(element.GetId(), ref.id);

    // The id read from the reply must also be the one placed in the request path, whatever form
    // the reference had.
    element.Click();
    EXPECT_EQ(driver_.LastRequest().path, "/session/s1/element/" + ref.id + "/click");
}

// "ELEMENT" wins wherever it is present, and its number 42 becomes the text "42". Without it the
// expected ids match the text after the first colon, up to the next colon if there is one, without
// quotes and the closing brace. So {"a":"x","b":"y"} gives x,b and {"key":"ab:cd"} gives ab. An
// empty object, a null, or a remainder that cannot be parsed gives "null".
INSTANTIATE_TEST_SUITE_P(
    References, ElementRefReading,
    ::testing::Values(RefCase{"Legacy", R"({"ELEMENT":"abc"})", "abc"},
                      RefCase{"LegacyBesideOthers", R"({"ELEMENT":"abc","a":"zzz","element-6066":"w3c"})", "abc"},
                      RefCase{"LegacyNumber", R"({"ELEMENT":42})", "42"},
                      RefCase{"OtherKey", R"({"element-6066-11e4-a52e-4f735466cecf":"abc"})", "abc"},
                      RefCase{"NoMembers", "{}", "null"}, RefCase{"LegacyNull", R"({"ELEMENT":null})", "null"},
                      RefCase{"TwoOtherKeys", R"({"a":"x","b":"y"})", "x,b"},
                      RefCase{"ColonInId", R"({"key":"ab:cd"})", "ab"},
                      RefCase{"UnparsableRemains", R"({"key":"x\\\""})", "null"}),
    [](const ::testing::TestParamInfo<RefCase>& info) { return info.param.name; });

TEST_F(ElementsOnFakeDriver, FindElementsKeepsTheDriversOrder) {
    // The ids are deliberately unsorted, so sorting would show, and the last reference lacks
    // "ELEMENT", so list entries too are read by the fallback.
    driver_.Script("POST", "/session/s1/elements",
                   {200, Envelope(R"([{"ELEMENT":"b"},{"ELEMENT":"a"},{"element-6066":"c"}])")});
    std::vector<std::string> ids;
    for (const Element& element : webdriver_->FindElements(ByTag("li"))) {
        ids.push_back(element.GetId());
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"b", "a", "c"}));
}

TEST_F(ElementsOnFakeDriver, NoMatchBelowAnElementIsAnEmptyList) {
    driver_.Script("POST", "/session/s1/element/e1/elements", {200, Envelope("[]")});
    // An empty list is a normal result here, whereas a search for a single element raises when
    // nothing matches.
    EXPECT_TRUE(webdriver_->FindElement(ByCss("#e1")).FindElements(ByTag("li")).empty());
}

TEST_F(ElementsOnFakeDriver, ReadsTextAndAttributesAsTheDriverReportsThem) {
    driver_.Script("GET", "/session/s1/element/e1/text", {200, Envelope(R"("Race 12")")});
    driver_.Script("GET", "/session/s1/element/e1/attribute/id", {200, Envelope(R"("next")")});
    const Element element = webdriver_->FindElement(ByCss("#e1"));
    EXPECT_EQ(element.GetText(), "Race 12");
    EXPECT_EQ(element.GetAttribute("id"), "next");
    // Not scripted, so the fake answers with a null value, which reads as the text "null".
    EXPECT_EQ(element.GetAttribute("href"), "null");
}

TEST_F(ElementsOnFakeDriver, EmptyElementFailsBeforeSendingAnything) {
    // The operations are tried one by one on a default-constructed Element, which belongs to no
    // session. A new operation of Element that needs a session belongs in this list.
    const std::vector<std::function<void(const Element&)>> operations = {
        [](const Element& e) { e.FindElement(ByTag("a")); },
        [](const Element& e) { e.FindElements(ByTag("a")); },
        [](const Element& e) { e.GetText(); },
        [](const Element& e) { e.GetAttribute("href"); },
        [](const Element& e) { e.Click(); },
        [](const Element& e) { e.Clear(); },
        [](const Element& e) { e.SendKeys("x"); },
        [](const Element& e) { e.GetKeyboard(); },
    };
    // Not zero: opening the session in SetUp has already been recorded.
    const auto before = driver_.Requests().size();
    for (std::size_t i = 0; i < operations.size(); ++i) {
        EXPECT_EQ(FailureText<WebDriverException>([&] { operations[i](Element()); }),
                  "Attempt to use empty element at line N, file webdriver/element.cpp")
            << "operation " << i;
    }
    EXPECT_EQ(driver_.Requests().size(), before);
}

// A failing element command and the whole text it must raise.
struct LayeredFailure {
    const char* name;
    std::function<void(FakeDriver&)> script;
    std::function<void(const WebDriver&)> command;
    // A function rather than a string, because the fake's port, which is part of the session
    // address, is known only at run time.
    std::function<std::string(const std::string& session_url)> text;
};

// These bodies serve both as the scripted reply and as part of the expected text, since a failure
// quotes the body it received.
const std::string kBadHtml = "<html><body>Not Found</body></html>";
const std::string kNoSuchElement = R"({"status":7,"value":{"message":"no such element"}})";

const std::vector<LayeredFailure> kLayeredFailures = {
    {"TextOfInvalidRequest",
     [](FakeDriver& d) {
         // The body is HTML, not JSON: a 404 is reported as an invalid request with the body
         // quoted as it came.
         d.Script("GET", "/session/s1/element/e1/text", {404, kBadHtml});
     },
     [](const WebDriver& s) { s.FindElement(ByCss("#e1")).GetText(); },
     [](const std::string& session) {
         // Four layers from the inside out: the check, ProcessResponse, Download and GetValue. A
         // GET has no data, so its context ends with the resource.
         return "HTTP code indicates that request is invalid at line N, file webdriver/detail/resource.cpp"
                " called from webdriver::detail::Resource::ProcessResponse (HTTP code: 404, body: " +
                kBadHtml +
                ") called from webdriver::detail::Resource::Download (request: GET, command: text, resource: " +
                session + "/element/e1) called from webdriver::detail::Resource::GetValue (command: text)";
     }},
    {"MissingElement",
     [](FakeDriver& d) {
         d.Script("POST", "/session/s1/element", {500, kNoSuchElement});
     },
     [](const WebDriver& s) { s.FindElement(ByCss("div.none")); },
     [](const std::string& session) {
         // For a 500 the message comes from the reply's value, and status 7 is reported both as a
         // sentence and as a number.
         return "Server failed to execute command (message: no such element, status: An element could not be "
                "located on the page using the given search parameters., status_code: 7) at line N, file "
                "webdriver/detail/resource.cpp called from webdriver::detail::Resource::ProcessResponse (HTTP code: "
                "500, body: " +
                kNoSuchElement +
                ") called from webdriver::detail::Resource::Upload (request: POST, command: element, resource: " +
                session +
                R"(, data: {"using":"css selector","value":"div.none"}) called from )"
                "webdriver::detail::Finder::FindElement (context: " +
                session + ", strategy: css selector, value: div.none)";
     }},
    {"ReferenceNotObject",
     [](FakeDriver& d) {
         // Only the nested search gets this reply; the search for "#e1" still uses the one from
         // SetUp.
         d.Script("POST", "/session/s1/element/e1/element", {200, Envelope(R"(["e2"])")});
     },
     [](const WebDriver& s) { s.FindElement(ByCss("#e1")).FindElement(ByTag("a")); },
     [](const std::string& session) {
         // The reply itself was a success, so no Resource layer appears: the failure arises when
         // the value is converted, and the finder adds the context. The context is the element's
         // address, as the search began there.
         return "ElementRef is not an object at line N, file webdriver/detail/types.cpp called from "
                "webdriver::detail::Finder::FindElement (context: " +
                session + "/element/e1, strategy: tag name, value: a)";
     }},
    {"ElementsNotArray",
     [](FakeDriver& d) {
         d.Script("POST", "/session/s1/elements", {200, Envelope(R"({"ELEMENT":"e2"})")});
     },
     [](const WebDriver& s) { s.FindElements(ByTag("li")); },
     [](const std::string& session) {
         // A single reference in place of a list is refused, not treated as a list of one.
         return "Value is not an array at line N, file webdriver/conversions.cpp called from "
                "webdriver::detail::Finder::FindElements (context: " +
                session + ", strategy: tag name, value: li)";
     }},
    {"ClickOnStaleElement",
     [](FakeDriver& d) {
         // HTTP 200 is not enough for success; the status inside the body must be zero as well.
         d.Script("POST", "/session/s1/element/e1/click", {200, R"({"status":10,"value":{"message":"stale"}})"});
     },
     [](const WebDriver& s) { s.FindElement(ByCss("#e1")).Click(); },
     [](const std::string& session) {
         // Click sends no body, so nothing follows "data: ".
         return "Non-zero response status code at line N, file webdriver/detail/resource.cpp called from "
                "webdriver::detail::Resource::ProcessResponse (HTTP code: 200, body: "
                R"({"status":10,"value":{"message":"stale"}})"
                ") called from webdriver::detail::Resource::Upload (request: POST, command: click, resource: " +
                session + "/element/e1, data: )";
     }},
};

class LayeredFailures : public ElementsOnFakeDriver, public ::testing::WithParamInterface<LayeredFailure> {};

TEST_P(LayeredFailures, TextTellsEveryLayerInOrder) {
    const LayeredFailure& failure = GetParam();
    // Runs after SetUp has opened the session, so it overrides the scripted search where a case
    // needs that.
    failure.script(driver_);
    EXPECT_EQ(FailureText<WebDriverException>([&] { failure.command(*webdriver_); }), failure.text(SessionUrl()));
}

INSTANTIATE_TEST_SUITE_P(Commands, LayeredFailures, ::testing::ValuesIn(kLayeredFailures),
                         [](const ::testing::TestParamInfo<LayeredFailure>& info) { return info.param.name; });

}  // namespace
}  // namespace webdriver

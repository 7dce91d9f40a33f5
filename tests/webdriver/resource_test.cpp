/*
 * Checks the layer between raw HTTP replies and the client's objects: joining URLs, naming status
 * codes, deriving child resources, judging replies and deleting what a resource owns. Requests go
 * through a real HttpConnection to a FakeDriver, so a scripted code and body pass the transport
 * before Resource sees them. The judging table is the core, with one reply per row and either the
 * exact failure text or the value that must come out. The lifetime tests let go of a resource and
 * then read the driver's record for its DELETE.
 */
#include "webdriver/detail/resource.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/webdriver/failure_text.h"
#include "tests/webdriver/fake_driver.h"
#include "webdriver/detail/http_connection.h"
#include "webdriver/detail/status_text.h"
#include "webdriver/exception.h"

namespace webdriver::detail {
namespace {

using velmo::test::FailureText;
using velmo::test::FakeDriver;
using velmo::test::ScriptedReply;

// Every call makes a connection of its own; resources that are to share one are derived from the
// same root. The holder is of the interface type, which is what the resources are given.
Shared<IHttpClient> NewTransport() { return Shared<IHttpClient>(MakeShared<HttpConnection>(RequestLimits{})); }

TEST(JoinUrl, PutsExactlyOneSlashBetweenTheParts) {
    struct Case {
        const char* base;
        const char* tail;
        const char* joined;
    };
    // An empty part adds no slash: "" and "url" give "url". The joint takes just one slash of the
    // tail as its own, so "a" and "//b" give "a//b" and not "a/b".
    for (const Case& c : {
             Case{"localhost:9515", "session", "localhost:9515/session"},
             Case{"localhost:9515/", "/session", "localhost:9515/session"},
             Case{"localhost:9515/", "session", "localhost:9515/session"},
             Case{"localhost:9515", "/session", "localhost:9515/session"},
             Case{"localhost:9515/session/s1", "", "localhost:9515/session/s1"},
             Case{"", "url", "url"},
             Case{"a", "//b", "a//b"},
         }) {
        EXPECT_EQ(JoinUrl(c.base, c.tail), c.joined) << "base " << c.base << ", tail " << c.tail;
    }
}

TEST(StatusText, DescribesKnownCodesAndCallsTheRestUnknown) {
    EXPECT_STREQ(StatusText(0), "The command executed successfully.");
    EXPECT_STREQ(StatusText(6), "A session is either terminated or not started");
    EXPECT_STREQ(StatusText(26), "A modal dialog was open, blocking this operation");
    EXPECT_STREQ(StatusText(34), "Target provided for a move action is out of bounds.");
    // Covers gaps between the known codes, a negative one, 35 as the next after the known 34, and
    // one far beyond: none of them may be looked up outside the known range.
    for (int unknown : {1, 5, 14, 16, 18, 20, 22, -7, 35, 1000}) {
        EXPECT_STREQ(StatusText(unknown), "Unknown") << unknown;
    }
}

TEST(MakeChildResource, ExtendsTheParentsUrlOnTheSameTransport) {
    const Shared<Resource> root(MakeShared<RootResource>(NewTransport(), "localhost:9515/"));
    // No driver runs in this test and none is needed: making a child only builds its URL, and an
    // Observer sends no DELETE when it goes.
    const Shared<Resource> session = MakeChildResource(root, "session", "s1", Ownership::Observer);
    const Shared<Resource> element = MakeChildResource(session, "element", "e:1", Ownership::Observer);
    EXPECT_EQ(session->GetUrl(), "localhost:9515/session/s1");
    EXPECT_EQ(element->GetUrl(), "localhost:9515/session/s1/element/e:1");
    // Compares the pointers: the grandchild must use the very transport of the root, not another
    // one like it.
    EXPECT_EQ(element->GetTransport().Get(), root->GetTransport().Get());
}

// Replies of the driver and how a GET through a resource judges them.
struct Judging {
    const char* name;
    int http_code;
    std::string body;
    std::string message;  // "" when the reply is accepted
    // What to_str() gives for the accepted value, compared only when message is empty. The default
    // lets the failing rows leave it out.
    std::string value = "";
};

// Must stay above kJudgings, which copies it: objects of one file are initialised in the order of
// their definitions.
const std::string kStatus7Message = "An element could not be located on the page using the given search parameters.";

// Codes 400, 404, 499 and 501 fail whatever the body says, even with status 0, and a 500 never
// succeeds. A status of 2.9 is cut to 2, while 4294967296, which would become 0 in 32 bits, must
// still count as non-zero. For "not json" the parser has already taken the n as the start of null
// when it stops, so the message says near "ot json".
const std::vector<Judging> kJudgings = {
    {"InvalidRequestIsNotParsed", 404, "<html>not found</html>", "HTTP code indicates that request is invalid"},
    {"LowestInvalidCode", 400, R"({"status":0,"value":1})", "HTTP code indicates that request is invalid"},
    {"HighestInvalidCode", 499, R"({"status":0,"value":1})", "HTTP code indicates that request is invalid"},
    {"NotImplementedIsInvalid", 501, R"({"status":0,"value":1})", "HTTP code indicates that request is invalid"},
    {"NotJson", 200, "not json", "JSON parser error (syntax error at line 1 near: ot json)"},
    {"EmptyBody", 200, "", "JSON parser error (syntax error at line 1 near: )"},
    {"NotAnObject", 200, "[0]", "Server response is not an object"},
    {"NoStatus", 200, R"({"value":1})", "Server response has no member \"status\""},
    {"TextStatus", 200, R"({"status":"0","value":1})", "Response status code is not a number"},
    {"NoValue", 200, R"({"status":0})", "Server response has no member \"value\""},
    {"ServerErrorValueNotObject", 500, R"({"status":13,"value":"boom"})",
     "Server returned HTTP code 500 and \"response.value\" is not an object"},
    {"ServerErrorWithoutMessage", 500, R"({"status":13,"value":{}})",
     "Server response has no member \"value.message\""},
    {"ServerErrorMessageNotText", 500, R"({"status":13,"value":{"message":5}})", "\"value.message\" is not a string"},
    {"ServerErrorWithMessage", 500, R"({"status":7,"value":{"message":"no such element"}})",
     "Server failed to execute command (message: no such element, status: " + kStatus7Message + ", status_code: 7)"},
    {"ServerErrorNeverSucceeds", 500, R"({"status":0,"value":{"message":"odd"}})",
     "Server failed to execute command (message: odd, status: The command executed successfully., status_code: 0)"},
    {"ServerErrorUnknownStatusTruncated", 500, R"({"status":2.9,"value":{"message":"m"}})",
     "Server failed to execute command (message: m, status: Unknown, status_code: 2)"},
    {"NonZeroStatusOnOk", 200, R"({"status":7,"value":null})", "Non-zero response status code"},
    {"HugeStatusStaysNonZero", 200, R"({"status":4294967296,"value":null})", "Non-zero response status code"},
    {"NoContentIsNotJson", 204, R"({"status":0,"value":null})", "JSON parser error (syntax error at line 1 near: )"},
    {"AcceptedIsUnsupported", 202, R"({"status":0,"value":null})", "Unsupported HTTP code"},
    {"NullValue", 200, R"({"status":0,"value":null})", "", "null"},
    {"TextValue", 200, R"({"sessionId":"s1","status":0,"value":"http://x/"})", "", "http://x/"},
    {"NumberValue", 200, R"({"status":0,"value":42})", "", "42"},
    {"FractionValue", 200, R"({"status":0,"value":0.5})", "", "0.5"},
    {"BooleanValue", 200, R"({"status":0,"value":true})", "", "true"},
    {"ObjectValue", 200, R"({"status":0,"value":{"a":1}})", "", "object"},
};

class ReplyJudging : public ::testing::TestWithParam<Judging> {};

TEST_P(ReplyJudging, FollowsTheEnvelopeRules) {
    const Judging& judging = GetParam();
    FakeDriver driver;
    driver.Script("GET", "/session/s1/probe", {judging.http_code, judging.body});
    // As an Observer the session sends no DELETE at the end of the test, so the probe is its one
    // request.
    const Shared<Resource> session(MakeShared<Resource>(NewTransport(), Shared<Resource>(),
                                                        driver.Address() + "/session/s1", Ownership::Observer));

    std::string value;
    // FailureText gives an empty text when nothing is thrown, which is why an empty message can
    // mark an accepted reply.
    const std::string text = FailureText<WebDriverException>([&] { value = session->Get("probe").to_str(); });

    if (judging.message.empty()) {
        EXPECT_EQ(text, "");
        EXPECT_EQ(value, judging.value);
        return;
    }
    // HTTP allows a 204 no content, so the scripted body does not arrive and the failure text must
    // show an empty one.
    const std::string received_body = judging.http_code == 204 ? std::string() : judging.body;
    // The text grows from the inside outwards: first the failed check, then a "called from" part
    // for each layer that adds its context, here ProcessResponse with the reply and Download with
    // the request.
    EXPECT_EQ(text, judging.message + " at line N, file webdriver/detail/resource.cpp" +
                        " called from webdriver::detail::Resource::ProcessResponse (HTTP code: " +
                        std::to_string(judging.http_code) + ", body: " + received_body + ")" +
                        " called from webdriver::detail::Resource::Download (request: GET, command: probe, resource: " +
                        driver.Address() + "/session/s1)");
}

INSTANTIATE_TEST_SUITE_P(Replies, ReplyJudging, ::testing::ValuesIn(kJudgings),
                         [](const ::testing::TestParamInfo<Judging>& info) { return info.param.name; });

TEST(ResourceLifetime, OwnerDeletesItsDriverObjectOnceAndObserverNever) {
    FakeDriver driver;
    const auto root = Shared<Resource>(MakeShared<RootResource>(NewTransport(), driver.Address()));
    // The returned holder is a temporary that goes at the end of the statement, so the child's
    // life ends here and again on the next line.
    MakeChildResource(root, "session", "observed", Ownership::Observer);
    MakeChildResource(root, "session", "owned", Ownership::Owner);

    const auto requests = driver.Requests();
    // Counts requests of every kind, so it also shows that making a child sends nothing.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "DELETE");
    EXPECT_EQ(requests[0].path, "/session/owned");
}

TEST(ResourceLifetime, OwnerGoesQuietlyWhenTheDeleteFails) {
    FakeDriver driver;
    driver.Script("DELETE", "/session/s1", {500, R"({"status":6,"value":{"message":"gone"}})"});
    const auto root = Shared<Resource>(MakeShared<RootResource>(NewTransport(), driver.Address()));
    auto session = MakeChildResource(root, "session", "s1", Ownership::Owner);
    // Assigning an empty holder drops the last reference, so the resource is destroyed here. The
    // failed DELETE has to be swallowed inside: an exception that leaves a destructor normally
    // ends the program.
    EXPECT_NO_THROW(session = Shared<Resource>());
    EXPECT_EQ(driver.Requests("DELETE", "/session/s1").size(), 1u);

    // The second way to fail: above the driver answered with a 500, here it has stopped and gives
    // no answer at all.
    auto orphan = MakeChildResource(root, "session", "s2", Ownership::Owner);
    driver.Stop();
    EXPECT_NO_THROW(orphan = Shared<Resource>());
}

}  // namespace
}  // namespace webdriver::detail

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/webdriver/failure_text.h"
#include "tests/webdriver/fake_driver.h"
#include "tests/webdriver/stalled_driver.h"
#include "webdriver/detail/http_connection.h"
#include "webdriver/exception.h"

namespace webdriver::detail {
namespace {

using std::chrono::milliseconds;
using std::chrono::minutes;
using velmo::test::FailureText;
using velmo::test::FakeDriver;
using velmo::test::StalledDriver;

constexpr char kJson[] = "application/json;charset=UTF-8";

class HttpTransport : public ::testing::Test {
protected:
    std::string Url(const std::string& path) const { return driver_.Address() + path; }

    // GoogleTest makes a new fixture object for every test, so the recorded requests and the
    // connection's state start afresh. driver_ is declared first and so outlives connection_.
    FakeDriver driver_;
    HttpConnection connection_{RequestLimits{}};
};

TEST_F(HttpTransport, PostStreamsTheBodyWithJsonHeaders) {
    // The escaped slashes are ordinary characters here: the transport must pass the text on byte
    // for byte, without reading it as JSON.
    const std::string body = R"({"url":"http:\/\/127.0.0.1\/"})";
    connection_.Post(Url("/session/s1/url"), body);

    const auto request = driver_.LastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/session/s1/url");
    EXPECT_EQ(request.body, body);
    EXPECT_EQ(request.Header("Content-Type"), kJson);
    EXPECT_EQ(request.Header("Accept"), kJson);
    EXPECT_EQ(request.Header("Content-Length"), std::to_string(body.size()));
}

TEST_F(HttpTransport, EmptyPostSendsNoBytesButStillItsContentType) {
    connection_.Post(Url("/session/s1/element/e1/click"), "");

    const auto request = driver_.LastRequest();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.body, "");
    // The zero length has to be stated, unlike in a GET or DELETE, where
    // RequestAfterPostStartsFromResetOptions wants the header missing.
    EXPECT_EQ(request.Header("Content-Length"), "0");
    EXPECT_EQ(request.Header("Content-Type"), kJson);
}

TEST_F(HttpTransport, LargePostArrivesWhole) {
    // Larger than an IP packet can be (64 KB), so the body crosses in several pieces; the
    // comparison catches lost or extra bytes.
    const std::string body(200000, 'k');
    connection_.Post(Url("/session/s1/keys"), body);
    EXPECT_EQ(driver_.LastRequest().body, body);
}

TEST_F(HttpTransport, RequestAfterPostStartsFromResetOptions) {
    // The POST goes first because it is the request that sets a body and a content type, which
    // could stick to the connection.
    connection_.Post(Url("/session/s1/url"), R"({"url":"x"})");
    connection_.Delete(Url("/session/s1"));
    connection_.Get(Url("/session/s1/url"));

    const auto requests = driver_.Requests();
    // ASSERT ends the test on a wrong count, since the indexes below would otherwise run past the
    // end.
    ASSERT_EQ(requests.size(), 3u);
    for (std::size_t i = 1; i < requests.size(); ++i) {
        SCOPED_TRACE(requests[i].method);
        EXPECT_EQ(requests[i].body, "");
        EXPECT_FALSE(requests[i].HasHeader("Content-Type"));
        EXPECT_FALSE(requests[i].HasHeader("Content-Length"));
        EXPECT_EQ(requests[i].Header("Accept"), kJson);
    }
    EXPECT_EQ(requests[1].method, "DELETE");
    EXPECT_EQ(requests[2].method, "GET");
}

TEST_F(HttpTransport, AnyStatusIsReturnedWithItsBody) {
    struct Case {
        int http_code;
        std::string body;
    };
    // The transport passes no judgement: an error code, a body that is not JSON and an empty body
    // all come back as a response. Judging them is the work of Resource.
    for (const Case& reply : {Case{404, "<html>missing</html>"}, Case{500, R"({"status":13})"}, Case{200, ""}}) {
        SCOPED_TRACE(reply.http_code);
        driver_.Script("GET", "/reply", {reply.http_code, reply.body});
        const HttpResponse response = connection_.Get(Url("/reply"));
        EXPECT_EQ(response.http_code, reply.http_code);
        EXPECT_EQ(response.body, reply.body);
    }
}

TEST(HttpTransportFailure, DriverNotListeningIsCouldNotConnect) {
    HttpConnection connection{RequestLimits{}};
    const std::string text =
        FailureText<WebDriverException>([&] { connection.Get(velmo::test::RefusingAddress() + "/status"); });

    // Result 7 is libcurl's CURLE_COULDNT_CONNECT. The wording after it belongs to libcurl, so
    // only the start and the end of the text are compared exactly.
    const std::string start = "Cannot perform HTTP request (result: 7, message: ";
    const std::string end = ") at line N, file webdriver/detail/http_request.cpp";
    // Keeps text.size() - end.size() below from wrapping round, and demands at least one character
    // of message between the two ends.
    ASSERT_GT(text.size(), start.size() + end.size()) << text;
    EXPECT_EQ(text.substr(0, start.size()), start);
    EXPECT_EQ(text.substr(text.size() - end.size()), end);
    EXPECT_NE(text.find("connect to"), std::string::npos) << "libcurl's own text is missing: " << text;
}

TEST(HttpTransportFailure, ADriverThatNeverAnswersFailsAtTheWholeRequestLimit) {
    StalledDriver stalled;
    // The stalled driver takes the connection and reads the request, so it is the second limit,
    // 300 ms, that must run out, far inside the minute the driver would wait.
    HttpConnection connection{RequestLimits{milliseconds(1000), milliseconds(300)}};
    const std::string text = FailureText<WebDriverException>([&] { connection.Get(stalled.Address() + "/status"); });

    // Result 28 is libcurl's CURLE_OPERATION_TIMEDOUT.
    const std::string start = "Cannot perform HTTP request (result: 28, message: ";
    EXPECT_EQ(text.substr(0, start.size()), start) << "libcurl's time-out, in its own words: " << text;
    EXPECT_FALSE(stalled.Answered()) << "the request waited for the stalled driver";
}

TEST(HttpTransportFailure, TheClosingDeleteIsHeldToItsOwnLimit) {
    StalledDriver stalled;
    // The second limit is a whole minute, so a DELETE held to it would wait as long as the driver
    // stalls. Failing before the driver answers shows that the third limit, 300 ms, was applied.
    HttpConnection connection{RequestLimits{milliseconds(1000), minutes(1), milliseconds(300)}};
    const std::string text =
        FailureText<WebDriverException>([&] { connection.Delete(stalled.Address() + "/session/s1"); });

    const std::string start = "Cannot perform HTTP request (result: 28, message: ";
    EXPECT_EQ(text.substr(0, start.size()), start) << text;
    EXPECT_FALSE(stalled.Answered()) << "the DELETE waited for the stalled driver";
}

// The failure texts of a GET, a POST and a DELETE sent on the connection.
std::vector<std::string> EveryRequestFails(HttpConnection& connection, const std::string& address) {
    // The lambdas refer to the parameters, which is enough because they run before this function
    // returns.
    const std::vector<std::function<void()>> requests = {
        [&] { connection.Get(address + "/session/s1/url"); },
        [&] { connection.Post(address + "/session/s1/url", R"({"url":"x"})"); },
        [&] { connection.Delete(address + "/session/s1"); },
    };
    std::vector<std::string> texts;
    for (const auto& request : requests) {
        texts.push_back(FailureText<WebDriverException>(request));
    }
    return texts;
}

// Holds one text per request of EveryRequestFails, so the 3 must follow the length of its list.
// The place named is http_connection.cpp, not http_request.cpp as for a failed transfer.
const std::vector<std::string> kDriverGone(3,
                                           "Driver gone (an earlier request got no answer) at line N, file "
                                           "webdriver/detail/http_connection.cpp");

// A driver that hangs is given up after its first request, as a killed one:
// waiting on it again would cost a whole limit per request.
// The driver's owner is told once, so that it can end a driver that hangs.
TEST(HttpTransportFailure, AfterARequestRanOutOfItsLimitNothingMoreIsSent) {
    StalledDriver stalled;
    int told_gone = 0;
    HttpConnection connection{RequestLimits{milliseconds(1000), milliseconds(300), milliseconds(300)},
                              [&told_gone] { ++told_gone; }};
    EXPECT_THROW(connection.Get(stalled.Address() + "/status"), WebDriverException);
    EXPECT_EQ(told_gone, 1);

    EXPECT_EQ(EveryRequestFails(connection, stalled.Address()), kDriverGone);
    EXPECT_EQ(stalled.Requests(), 1);
    EXPECT_EQ(told_gone, 1);
}

TEST(HttpTransportFailure, AfterTheDriverRefusedARequestTheRestFailAsGone) {
    FakeDriver driver;
    int told_gone = 0;
    HttpConnection connection{RequestLimits{}, [&told_gone] { ++told_gone; }};
    driver.Script("GET", "/status", {500, R"({"status":13,"value":{"message":"unknown error"}})"});
    connection.Get(driver.Address() + "/status");
    EXPECT_EQ(told_gone, 0) << "an error is an answer";
    driver.Stop();
    const std::string refused = FailureText<WebDriverException>([&] { connection.Get(driver.Address() + "/status"); });
    ASSERT_EQ(refused.rfind("Cannot perform HTTP request (result: 7,", 0), 0u) << refused;
    EXPECT_EQ(told_gone, 1);

    EXPECT_EQ(EveryRequestFails(connection, driver.Address()), kDriverGone);
    EXPECT_EQ(told_gone, 1);
}

}  // namespace
}  // namespace webdriver::detail

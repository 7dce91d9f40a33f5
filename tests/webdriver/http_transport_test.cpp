#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "tests/webdriver/failure_text.h"
#include "tests/webdriver/fake_driver.h"
#include "tests/webdriver/stalled_driver.h"
#include "webdriver/detail/http_connection.h"
#include "webdriver/exception.h"

namespace webdriver::detail {
namespace {

using velmo::test::FailureText;
using velmo::test::FakeDriver;

constexpr char kJson[] = "application/json;charset=UTF-8";

class HttpTransport : public ::testing::Test {
protected:
    std::string Url(const std::string& path) const { return driver_.Address() + path; }

    FakeDriver driver_;
    HttpConnection connection_{RequestLimits{}};
};

TEST_F(HttpTransport, PostStreamsTheBodyWithJsonHeaders) {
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
    EXPECT_EQ(request.Header("Content-Length"), "0");
    EXPECT_EQ(request.Header("Content-Type"), kJson);
}

TEST_F(HttpTransport, LargePostArrivesWhole) {
    const std::string body(200000, 'k');
    connection_.Post(Url("/session/s1/keys"), body);
    EXPECT_EQ(driver_.LastRequest().body, body);
}

TEST_F(HttpTransport, RequestAfterPostStartsFromResetOptions) {
    connection_.Post(Url("/session/s1/url"), R"({"url":"x"})");
    connection_.Delete(Url("/session/s1"));
    connection_.Get(Url("/session/s1/url"));

    const auto requests = driver_.Requests();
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

    const std::string start = "Cannot perform HTTP request (result: 7, message: ";
    const std::string end = ") at line N, file webdriver/detail/http_request.cpp";
    ASSERT_GT(text.size(), start.size() + end.size()) << text;
    EXPECT_EQ(text.substr(0, start.size()), start);
    EXPECT_EQ(text.substr(text.size() - end.size()), end);
    EXPECT_NE(text.find("connect to"), std::string::npos) << "libcurl's own text is missing: " << text;
}

TEST(HttpTransportFailure, ADriverThatNeverAnswersFailsAtTheWholeRequestLimit) {
    velmo::test::StalledDriver stalled;
    HttpConnection connection{RequestLimits{std::chrono::milliseconds(1000), std::chrono::milliseconds(300)}};
    const std::string text = FailureText<WebDriverException>([&] { connection.Get(stalled.Address() + "/status"); });

    const std::string start = "Cannot perform HTTP request (result: 28, message: ";
    EXPECT_EQ(text.substr(0, start.size()), start) << "libcurl's time-out, in its own words: " << text;
    EXPECT_FALSE(stalled.Answered()) << "the request waited for the stalled driver";
}

}  // namespace
}  // namespace webdriver::detail

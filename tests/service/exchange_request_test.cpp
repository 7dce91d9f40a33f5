#include "service/exchange_request.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "net/socket_library.h"
#include "service/service_connection.h"
#include "tests/support/fake_analyzer_service.h"
#include "tests/support/query_comparison.h"

namespace velmo::service {
namespace {

using std::chrono::milliseconds;
using test::FakeAnalyzerService;
using test::FakeReply;

constexpr milliseconds kPause(150);

class ExchangeRequestTest : public ::testing::Test {
protected:
    net::SocketLibrary sockets_;
    const HostLookup kLoopback{"127.0.0.1"};
};

struct ReplyCase {
    const char* name;
    FakeReply reply;
    // Reading stops only because the service stays quiet for the time limit.
    bool waits_out_time_limit;
};

std::string Joined(const FakeReply& reply) {
    std::string joined;
    for (const std::string& chunk : reply.chunks) {
        joined += chunk;
    }
    return joined;
}

TEST_F(ExchangeRequestTest, ReadsTheWholeReplyAndStopsWhereItEnds) {
    const ReplyCase cases[] = {
        {"announced length reached while the service keeps the connection",
         {{"HTTP/1.1 200 OK\r\nContent-Length: 7\r\n\r\nSuccess"}, kPause, false},
         false},
        {"announced length reached over chunks split inside the header and body",
         {{"HTTP/1.1 200 OK\r\nConte", "nt-Length: 15\r\n\r\nSucc", "ess and all"}, kPause, false},
         false},
        {"announced length taken only once its last digit is followed by more bytes",
         {{"HTTP/1.1 200 OK\r\nContent-Length: 1", "2\r\n\r\nS", "uccess12345"}, kPause, false},
         false},
        {"lower-case length header read until the service closes",
         {{"HTTP/1.1 200 OK\r\ncontent-length: 2\r\n\r\nOK", " and then some more"}, kPause, true},
         false},
        {"no length header read until the service closes",
         {{"HTTP/1.1 200 OK\r\n\r\nSuc", "cess"}, kPause, true},
         false},
        {"service closing before the announced length",
         {{"HTTP/1.1 200 OK\r\nContent-Length: 90\r\n\r\nSucc"}, kPause, true},
         false},
        {"more bytes than announced read until the service goes quiet",
         {{"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nOK!"}, kPause, false},
         true},
        {"lower-case length header read until the service goes quiet",
         {{"HTTP/1.1 200 OK\r\ncontent-length: 7\r\n\r\nSuccess"}, kPause, false},
         true},
    };
    // A short closing wait: Wine does not report the service's close once
    // both directions are shut, so the exchange always waits it out there.
    const ServiceLimits limits{milliseconds(1500), milliseconds(100), milliseconds(30)};
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeAnalyzerService service(c.reply);
        const auto start = std::chrono::steady_clock::now();
        const Exchanged exchanged =
            ExchangeRequest(service.Endpoint(limits), kLoopback, "gadgetsupdate.php", "a0=28", limits);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        ASSERT_TRUE(exchanged.sent);
        EXPECT_EQ(exchanged.reply, Joined(c.reply));
        if (c.waits_out_time_limit) {
            EXPECT_GE(elapsed, limits.time_limit);
        } else {
            EXPECT_LT(elapsed, limits.time_limit);
        }
    }
}

// The short last read would fit after the dropped one, but it is not the
// reply's continuation.
TEST_F(ExchangeRequestTest, KeepsTheReadsBeforeTheFirstThatWouldFillTheBufferAndReadsOn) {
    FakeReply reply{{}, milliseconds(60), true};
    for (char piece = 'a'; piece <= 'j'; ++piece) {
        reply.chunks.emplace_back(kReadChunkSize, piece);
    }
    reply.chunks.emplace_back(100, 'k');
    FakeAnalyzerService service(reply);

    const auto start = std::chrono::steady_clock::now();
    const std::string stored =
        ExchangeRequest(service.Endpoint(), kLoopback, "gadgetsupdate.php", "a0=28", test::kQuickLimits).reply;
    const auto elapsed = std::chrono::steady_clock::now() - start;

    // Nine whole chunks fit; the tenth would reach the buffer's last byte.
    std::string expected;
    for (int i = 0; i < 9; ++i) {
        expected += reply.chunks[i];
    }
    EXPECT_EQ(stored.size(), expected.size());
    EXPECT_TRUE(stored == expected) << "the stored reply holds other bytes than the reply's first nine chunks";
    EXPECT_GE(elapsed, 10 * reply.pause) << "the reading stopped before the service's last chunk";
}

TEST_F(ExchangeRequestTest, ResolvesAHostNameAndSendsItAsTheHostHeader) {
    FakeAnalyzerService service;
    ServiceEndpoint endpoint = service.Endpoint();
    endpoint.host = "localhost";

    const HostLookup lookup(endpoint.host);
    ASSERT_FALSE(ExchangeRequest(endpoint, lookup, "registration.php", "a0=28", test::kQuickLimits).reply.empty());
    EXPECT_TRUE(test::RequestMatches(service.LastRequest(), "registration.php", "localhost", "a0=28"));
}

TEST_F(ExchangeRequestTest, ClosingReleasesTheSocketOnce) {
    FakeAnalyzerService service;
    ServiceConnection connection;
    EXPECT_FALSE(connection.Close());
    EXPECT_FALSE(connection.Shutdown(milliseconds(10)));

    ASSERT_TRUE(connection.Open(kLoopback, service.port(), test::kQuickLimits.time_limit));
    EXPECT_TRUE(connection.Shutdown(milliseconds(10)));
    EXPECT_TRUE(connection.Close());
    EXPECT_FALSE(connection.Close());
}

}  // namespace
}  // namespace velmo::service

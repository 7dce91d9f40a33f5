#include <chrono>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "net/socket_library.h"
#include "service/gadget_update_request.h"
#include "service/service_connection.h"
#include "tests/support/fake_analyzer_service.h"

namespace velmo::service {
namespace {

using records::GadgetRecord;
using records::ResultText;
using std::chrono::milliseconds;
using std::chrono::seconds;
using test::FakeAnalyzerService;
using test::FakeReply;

constexpr const char* kSuccess = "Gadgets update completed.";
constexpr const char* kOtherReply = "An error occurred.";
constexpr const char* kNoConnection = "Unable to establish a connection. Check your internet connection.";

struct ServiceFault {
    const char* name;
    FakeReply reply;
    Outcome outcome;
    const char* message;
    // The time the request may take with the product's limits: no wait
    // longer than the limit for any read, and the closing wait.
    milliseconds at_least;
    milliseconds at_most;
};

std::string Garbage() {
    std::string bytes;
    for (int i = 0; i < 4096; ++i) {
        bytes += static_cast<char>((i * 151 + 7) % 256);
    }
    // A phrase behind a zero byte is not part of the reply's text.
    return bytes + std::string(1, '\0') + "Success";
}

// One mebibyte that starts with the success phrase and ends with another
// phrase, which falls beyond what the client keeps.
std::string Mebibyte() {
    std::string reply = "HTTP/1.1 200 OK\r\n\r\nSuccess";
    reply.resize(1 << 20, '.');
    return reply.replace(reply.size() - 15, 15, "Invalid version");
}

// Its length header's two digits arrive a second apart.
constexpr std::string_view kTrickledReply = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nSuccess...";

FakeReply Trickled(std::string_view text) {
    FakeReply reply{{}, milliseconds(1000), true};
    for (char byte : text) {
        reply.chunks.emplace_back(1, byte);
    }
    return reply;
}

const milliseconds kPromptly(2000);
const milliseconds kTimeLimit = kGadgetUpdateLimits.time_limit;
const milliseconds kClosingWait = kGadgetUpdateLimits.closing_wait;

// Each fault runs against the product's own limits (15 s per wait, 3 s
// closing wait), so the times are those a player would see.
const ServiceFault kFaults[] = {
    // The reset comes once the client has read what came before it.
    {"ResetMidReply", FakeReply{{"HTTP/1.1 200 OK\r\n\r\nSucc", ""}, milliseconds(300), true, true},
     gadget_update_outcome::kOtherReply, kOtherReply, milliseconds(0), kPromptly + kClosingWait},
    {"TrickledOneBytePerSecond", Trickled(kTrickledReply), gadget_update_outcome::kSuccess, kSuccess,
     seconds(kTrickledReply.size() - 1), seconds(kTrickledReply.size() - 1) + kTimeLimit},
    {"OneMebibyte", FakeReply{{Mebibyte()}, milliseconds(0), true}, gadget_update_outcome::kSuccess, kSuccess,
     milliseconds(0), kPromptly + kClosingWait},
    {"NoLengthAndNeverClosing", FakeReply{{"HTTP/1.1 200 OK\r\n\r\nSuccess"}, milliseconds(0), false},
     gadget_update_outcome::kSuccess, kSuccess, kTimeLimit, kTimeLimit + kClosingWait + kPromptly},
    {"BinaryGarbage", FakeReply{{Garbage()}, milliseconds(0), true}, gadget_update_outcome::kOtherReply, kOtherReply,
     milliseconds(0), kPromptly + kClosingWait},
    {"AcceptsAndNeverAnswers", FakeReply{{}, milliseconds(0), false}, gadget_update_outcome::kNoConnection,
     kNoConnection, kTimeLimit, kTimeLimit + kPromptly},
};

void PrintTo(const ServiceFault& fault, std::ostream* out) { *out << fault.name; }

class ServiceFaultTest : public testing::TestWithParam<ServiceFault> {
protected:
    net::SocketLibrary sockets_;
};

TEST_P(ServiceFaultTest, GivesTheOutcomeAndMessageWithinTheTimeLimits) {
    const ServiceFault& fault = GetParam();
    FakeAnalyzerService service(fault.reply);
    ServiceEndpoint endpoint = service.Endpoint();
    endpoint.limits.reset();
    ResultText result;

    const auto start = std::chrono::steady_clock::now();
    const Outcome outcome = SendGadgetUpdate(std::make_unique<GadgetRecord>(), result, endpoint, LocalDayAndHour{1, 0});
    const auto elapsed = std::chrono::steady_clock::now() - start;

    EXPECT_EQ(outcome.Code(), fault.outcome.Code());
    EXPECT_EQ(result.Utf8(), fault.message);
    EXPECT_GE(elapsed, fault.at_least);
    EXPECT_LE(elapsed, fault.at_most);
}

INSTANTIATE_TEST_SUITE_P(Faults, ServiceFaultTest, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<ServiceFault>& info) { return info.param.name; });

TEST(ServiceRefusingTest, IsNoConnectionAtOnce) {
    net::SocketLibrary sockets;
    const ServiceEndpoint endpoint{"127.0.0.1", test::RefusedPort(), std::nullopt};
    ResultText result;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(SendGadgetUpdate(std::make_unique<GadgetRecord>(), result, endpoint, LocalDayAndHour{1, 0}),
              gadget_update_outcome::kNoConnection);
    EXPECT_LT(std::chrono::steady_clock::now() - start, kPromptly);
    EXPECT_EQ(result.Utf8(), kNoConnection);
}

}  // namespace
}  // namespace velmo::service

#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "net/socket_library.h"
#include "service/gadget_update_query.h"
#include "service/gadget_update_request.h"
#include "service/https_memory.h"
#include "service/service_connection.h"
#include "tests/service/scratch_https_memory.h"
#include "tests/support/fake_analyzer_service.h"
#include "tests/support/query_comparison.h"
#include "tests/support/tls_front.h"

namespace velmo::service {
namespace {

using records::GadgetRecord;
using records::ResultText;
using std::chrono::milliseconds;
using test::FakeAnalyzerService;
using test::FakeReply;
using test::FullReply;

constexpr LocalDayAndHour kNow{14, 20};
// Which exchange decided shows in the message: the service behind TLS
// answers "Success", the one in plain HTTP that the race is stored.
constexpr const char* kByTls = "Gadgets update completed.";
constexpr const char* kByPlain = "The race already exists in database.";
constexpr const char* kOtherReply = "An error occurred.";
constexpr const char* kNoConnection = "Unable to establish a connection. Check your internet connection.";

// Short waits for both exchanges; the handshake keeps its own 5 s.
constexpr ServiceLimits kLimits{milliseconds(1500), milliseconds(100), milliseconds(30)};
// Shorter than the second a trickling service takes for each byte.
constexpr ServiceLimits kTrickleLimits{milliseconds(500), milliseconds(100), milliseconds(30)};

const std::string kSuccess = "HTTP/1.1 200 OK\r\nContent-Length: 7\r\n\r\nSuccess";
const std::string kRaceStored = "HTTP/1.1 200 OK\r\nContent-Length: 35\r\n\r\nThe race already exists in database";
// Another site on the HTTPS port.
const std::string kNotFound = "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nNot found";

FakeReply OneByteASecond(const std::string& text) {
    FakeReply reply{{}, milliseconds(1000), true};
    for (char byte : text) {
        reply.chunks.emplace_back(1, byte);
    }
    return reply;
}

// Eleven read chunks that start with the success phrase, then one with a
// phrase that falls beyond what the client keeps.
FakeReply LargerThanTheBuffer() {
    FakeReply reply{{"HTTP/1.1 200 OK\r\n\r\nSuccess"}, milliseconds(0), true};
    for (int i = 0; i < 11; ++i) {
        reply.chunks.emplace_back(kReadChunkSize, '.');
    }
    reply.chunks.emplace_back("Invalid version");
    return reply;
}

std::unique_ptr<GadgetRecord> Record() {
    auto record = std::make_unique<GadgetRecord>();
    std::strcpy(record->user_name, "tls.manager@velmo.test");
    std::strcpy(record->password, "over-tls-only");
    return record;
}

struct HttpsCase {
    const char* name;
    // The TLS front's certificate; none for an HTTPS port nothing listens on.
    const char* certificate;
    FakeReply reply_over_tls;
    bool remembered_before;
    ServiceLimits limits;
    std::size_t requests_over_tls;
    std::size_t requests_in_plain;
    bool remembered_after;
    const char* message;
    // Bounds the whole request, where the case is about its time.
    std::optional<milliseconds> at_most = std::nullopt;
};

void PrintTo(const HttpsCase& c, std::ostream* out) { *out << c.name; }

const HttpsCase kCases[] = {
    {"TrustedHttpsCarriesTheRequest", "trusted", FullReply(kSuccess), false, kLimits, 1, 0, true, kByTls},
    {"AnUntrustedRootFallsBackToPlain", "untrusted-ca", FullReply(kSuccess), false, kLimits, 0, 1, false, kByPlain},
    {"ACertificateForAnotherNameFallsBackToPlain", "other-name", FullReply(kSuccess), false, kLimits, 0, 1, false,
     kByPlain},
    {"AnExpiredCertificateFallsBackToPlain", "expired", FullReply(kSuccess), false, kLimits, 0, 1, false, kByPlain},
    {"TlsOlderThanOnePointTwoFallsBackToPlain", "tls1.1", FullReply(kSuccess), false, kLimits, 0, 1, false, kByPlain},
    {"NothingOnTheHttpsPortFallsBackToPlain", nullptr, FullReply(kSuccess), false, kLimits, 0, 1, false, kByPlain},
    {"AReplyWithoutAKnownPhraseFallsBackToPlain", "trusted", FullReply(kNotFound), false, kLimits, 1, 1, false,
     kByPlain},
    {"AReplyOfAByteASecondEndsWithinTheTimeLimit", "trusted", OneByteASecond(kSuccess), false, kTrickleLimits, 1, 1,
     false, kByPlain, milliseconds(4000)},
    {"AReplyLargerThanTheBufferIsCutAsInPlain", "trusted", LargerThanTheBuffer(), false, kLimits, 1, 0, true, kByTls},
    {"ARememberedHostIsReachedOverHttps", "trusted", FullReply(kSuccess), true, kLimits, 1, 0, true, kByTls},
    {"ARememberedHostStaysOnHttpsWithoutAKnownPhrase", "trusted", FullReply(kNotFound), true, kLimits, 1, 0, true,
     kOtherReply},
    {"ARememberedHostWithHttpsDownIsNoConnection", nullptr, FullReply(kSuccess), true, kLimits, 0, 0, true,
     kNoConnection},
    {"ARememberedHostWithARefusedCertificateIsNoConnection", "untrusted-ca", FullReply(kSuccess), true, kLimits, 0, 0,
     true, kNoConnection},
};

class HttpsFirstTest : public testing::TestWithParam<HttpsCase> {
protected:
    // Both requests are the plain one's bytes, whichever way they went.
    testing::AssertionResult IsTheRequest(const std::string& request, const std::string& host) const {
        return test::RequestMatches(request, "gadgetsupdate.php", host, GadgetUpdateQuery(*Record(), kNow));
    }

    net::SocketLibrary sockets_;
    test::ScratchHttpsMemory memory_;
    FakeAnalyzerService in_plain_{FullReply(kRaceStored)};
};

TEST_P(HttpsFirstTest, SendsHttpsFirstAndFallsBackOnlyForAHostNeverSeenOnIt) {
    const HttpsCase& c = GetParam();
    FakeAnalyzerService over_tls(c.reply_over_tls);
    std::optional<test::TlsFront> front;
    if (c.certificate != nullptr) {
        front.emplace(c.certificate, over_tls.port());
    }
    if (c.remembered_before) {
        RememberHttps(memory_.place(), "localhost");
    }
    const ServiceEndpoint endpoint{"localhost", in_plain_.port(), c.limits, front ? front->port() : test::RefusedPort(),
                                   memory_.place()};
    ResultText result;

    const auto start = std::chrono::steady_clock::now();
    SendGadgetUpdate(Record(), result, endpoint, kNow);
    const auto elapsed = std::chrono::steady_clock::now() - start;

    EXPECT_EQ(result.Utf8(), c.message);
    const std::vector<std::string> tls_requests = over_tls.Requests();
    const std::vector<std::string> plain_requests = in_plain_.Requests();
    ASSERT_EQ(tls_requests.size(), c.requests_over_tls);
    ASSERT_EQ(plain_requests.size(), c.requests_in_plain);
    for (const std::vector<std::string>* requests : {&tls_requests, &plain_requests}) {
        for (const std::string& request : *requests) {
            EXPECT_TRUE(IsTheRequest(request, "localhost"));
        }
    }
    EXPECT_EQ(RemembersHttps(memory_.place(), "localhost"), c.remembered_after);
    if (c.at_most) {
        EXPECT_LE(elapsed, *c.at_most);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HttpsFirstTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<HttpsCase>& info) { return info.param.name; });

TEST_F(HttpsFirstTest, EachNameOfTheHostIsCheckedAgainstTheCertificate) {
    FakeAnalyzerService over_tls(FullReply(kSuccess));
    const test::TlsFront front("trusted", over_tls.port());
    for (const std::string& host : test::TlsTestHosts()) {
        SCOPED_TRACE(host);
        const ServiceEndpoint endpoint{host, in_plain_.port(), kLimits, front.port(), memory_.place()};
        ResultText result;
        SendGadgetUpdate(Record(), result, endpoint, kNow);
        EXPECT_EQ(result.Utf8(), kByTls);
        EXPECT_TRUE(IsTheRequest(over_tls.LastRequest(), host));
        EXPECT_TRUE(RemembersHttps(memory_.place(), host));
    }
    EXPECT_TRUE(in_plain_.Requests().empty());
}

// No HTTPS port turns HTTPS off, even for a host once seen on it.
TEST_F(HttpsFirstTest, WithoutAnHttpsPortARememberedHostIsReachedInPlain) {
    RememberHttps(memory_.place(), "localhost");
    const ServiceEndpoint endpoint{"localhost", in_plain_.port(), kLimits, 0, memory_.place()};
    ResultText result;
    SendGadgetUpdate(Record(), result, endpoint, kNow);
    EXPECT_EQ(result.Utf8(), kByPlain);
    EXPECT_EQ(in_plain_.Requests().size(), 1u);
}

}  // namespace
}  // namespace velmo::service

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
#include "service/https_memory_store.h"
#include "service/service_connection.h"
#include "tests/service/https_first_services.h"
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
using test::kByPlain;
using test::kByTls;
using test::kHttpsFirstLimits;
using test::kNoConnection;
using test::kOtherReply;
using test::kRaceStoredReply;
using test::kSuccessReply;

constexpr LocalDayAndHour kNow{14, 20};

// Shorter than the second a trickling service takes for each byte.
constexpr ServiceLimits kTrickleLimits{milliseconds(500), milliseconds(100), milliseconds(30)};

// Other sites on the HTTPS port: the main website's pages for a name its
// certificate also covers.
const std::string kNotFound = "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nNot found";
const std::string kNotFoundWithAScript =
    "HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\nContent-Length: 69\r\n\r\n"
    "<html><script>function onSuccess(){}</script><p>Not found</p></html>\n";
const std::string kRedirect =
    "HTTP/1.1 301 Moved Permanently\r\nLocation: https://www.velmo.example/Success-stories/\r\n"
    "Content-Length: 0\r\n\r\n";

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

// The request is taken, and the whole reply comes after the limit.
FakeReply Late(const std::string& text) { return FakeReply{{"", text}, milliseconds(2000), true}; }

// The announced body never ends, and the service never closes.
FakeReply CutByTheLimit() {
    return FakeReply{{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nSuccess"}, milliseconds(0), false};
}

// Another site's page, cut short by a reset rather than ended by its close.
FakeReply CutByAReset() {
    return FakeReply{{"HTTP/1.1 404 Not Found\r\n\r\nNot fou", ""}, milliseconds(300), true, true};
}

std::unique_ptr<GadgetRecord> Record() {
    auto record = std::make_unique<GadgetRecord>();
    std::strcpy(record->user_name, "tls.manager@velmo.test");
    std::strcpy(record->password, "over-tls-only");
    return record;
}

// What the memory holds before the request, for the host "localhost".
using MemoryBefore = void (*)(const test::ScratchHttpsMemory& memory);
void Empty(const test::ScratchHttpsMemory&) {}
void Remembered(const test::ScratchHttpsMemory& memory) { RememberHttps(memory.place(), "localhost"); }
void WithCrLf(const test::ScratchHttpsMemory& memory) { WriteHttpsEntries(memory.place(), {"localhost\r"}); }
void WithATrailingSpace(const test::ScratchHttpsMemory& memory) { WriteHttpsEntries(memory.place(), {"localhost "}); }
void WithAnEmptyEntryFirst(const test::ScratchHttpsMemory& memory) {
    WriteHttpsEntries(memory.place(), {"", "localhost"});
}
void WithATrailingDot(const test::ScratchHttpsMemory& memory) { WriteHttpsEntries(memory.place(), {"localhost."}); }
void AsOneText(const test::ScratchHttpsMemory& memory) { memory.WriteSingleText("localhost"); }
void Unreadable(const test::ScratchHttpsMemory& memory) { memory.MakeUnreadable(); }

struct HttpsCase {
    const char* name;
    // The TLS front's certificate; none for an HTTPS port nothing listens on.
    const char* certificate;
    FakeReply reply_over_tls;
    MemoryBefore memory_before;
    ServiceLimits limits;
    std::size_t requests_over_tls;
    std::size_t requests_in_plain;
    bool remembered_after;
    const char* message;
    // Bounds the whole request, where the case is about its time.
    std::optional<milliseconds> at_most = std::nullopt;
    // The memory must still be as Unreadable left it.
    bool unreadable_after = false;
};

void PrintTo(const HttpsCase& c, std::ostream* out) { *out << c.name; }

const HttpsCase kCases[] = {
    {"TrustedHttpsCarriesTheRequest", "trusted", FullReply(kSuccessReply), Empty, kHttpsFirstLimits, 1, 0, true,
     kByTls},
    {"AnUntrustedRootFallsBackToPlain", "untrusted-ca", FullReply(kSuccessReply), Empty, kHttpsFirstLimits, 0, 1, false,
     kByPlain},
    {"ACertificateForAnotherNameFallsBackToPlain", "other-name", FullReply(kSuccessReply), Empty, kHttpsFirstLimits, 0,
     1, false, kByPlain},
    {"AnExpiredCertificateFallsBackToPlain", "expired", FullReply(kSuccessReply), Empty, kHttpsFirstLimits, 0, 1, false,
     kByPlain},
    {"TlsOlderThanOnePointTwoFallsBackToPlain", "tls1.1", FullReply(kSuccessReply), Empty, kHttpsFirstLimits, 0, 1,
     false, kByPlain},
    {"NothingOnTheHttpsPortFallsBackToPlain", nullptr, FullReply(kSuccessReply), Empty, kHttpsFirstLimits, 0, 1, false,
     kByPlain},
    {"AnotherSitesPageFallsBackToPlain", "trusted", FullReply(kNotFound), Empty, kHttpsFirstLimits, 1, 1, false,
     kByPlain},
    {"AnotherSitesPageWithThePhraseInAScriptFallsBackToPlain", "trusted", FullReply(kNotFoundWithAScript), Empty,
     kHttpsFirstLimits, 1, 1, false, kByPlain},
    {"ARedirectFallsBackToPlain", "trusted", FullReply(kRedirect), Empty, kHttpsFirstLimits, 1, 1, false, kByPlain},
    {"AReplyCutByTheLimitIsReadAsItCameWithoutASecondRequest", "trusted", CutByTheLimit(), Empty, kHttpsFirstLimits, 1,
     0, false, kByTls},
    {"AReplyOfAByteASecondEndsWithinTheTimeLimitWithoutASecondRequest", "trusted", OneByteASecond(kSuccessReply), Empty,
     kTrickleLimits, 1, 0, false, kOtherReply, milliseconds(4000)},
    {"AReplyCutByAResetIsNoOtherSite", "trusted", CutByAReset(), Empty, kHttpsFirstLimits, 1, 0, false, kOtherReply},
    {"ALateReplyIsNoConnectionWithoutASecondRequest", "trusted", Late(kSuccessReply), Empty, kHttpsFirstLimits, 1, 0,
     false, kNoConnection},
    {"AServiceClosingRightAfterTheRequestIsNoConnection", "trusted", FakeReply{{}, milliseconds(0), true}, Empty,
     kHttpsFirstLimits, 1, 0, false, kNoConnection},
    {"AReplyLargerThanTheBufferIsCutAsInPlain", "trusted", LargerThanTheBuffer(), Empty, kHttpsFirstLimits, 1, 0, true,
     kByTls},
    {"ARememberedHostIsReachedOverHttps", "trusted", FullReply(kSuccessReply), Remembered, kHttpsFirstLimits, 1, 0,
     true, kByTls},
    {"ARememberedHostGetsNoConnectionForAnotherSitesPage", "trusted", FullReply(kNotFound), Remembered,
     kHttpsFirstLimits, 1, 0, true, kNoConnection},
    {"ARememberedHostWithHttpsDownIsNoConnection", nullptr, FullReply(kSuccessReply), Remembered, kHttpsFirstLimits, 0,
     0, true, kNoConnection},
    {"ARememberedHostWithARefusedCertificateIsNoConnection", "untrusted-ca", FullReply(kSuccessReply), Remembered,
     kHttpsFirstLimits, 0, 0, true, kNoConnection},
    // The memory as a hand, an editor, another version or a failing disk
    // leaves it: read as holding the host, it keeps the host off plain HTTP.
    {"AMemoryOfCrLfLinesKeepsItsHostOnHttps", nullptr, FullReply(kSuccessReply), WithCrLf, kHttpsFirstLimits, 0, 0,
     true, kNoConnection},
    {"AMemoryWithATrailingSpaceKeepsItsHostOnHttps", nullptr, FullReply(kSuccessReply), WithATrailingSpace,
     kHttpsFirstLimits, 0, 0, true, kNoConnection},
    {"AMemoryWithAnEmptyEntryFirstKeepsItsHostOnHttps", nullptr, FullReply(kSuccessReply), WithAnEmptyEntryFirst,
     kHttpsFirstLimits, 0, 0, true, kNoConnection},
    {"AMemoryWithATrailingDotKeepsItsHostOnHttps", nullptr, FullReply(kSuccessReply), WithATrailingDot,
     kHttpsFirstLimits, 0, 0, true, kNoConnection},
    {"AMemoryOfOneTextKeepsItsHostOnHttps", nullptr, FullReply(kSuccessReply), AsOneText, kHttpsFirstLimits, 0, 0, true,
     kNoConnection},
    {"AMemoryThatCannotBeReadKeepsEveryHostOnHttps", nullptr, FullReply(kSuccessReply), Unreadable, kHttpsFirstLimits,
     0, 0, true, kNoConnection, std::nullopt, true},
    {"AMemoryThatCannotBeReadIsNeverRewritten", "trusted", FullReply(kSuccessReply), Unreadable, kHttpsFirstLimits, 1,
     0, true, kByTls, std::nullopt, true},
};

class HttpsFirstTest : public testing::TestWithParam<HttpsCase> {
protected:
    // Both requests are the plain one's bytes, whichever way they went.
    testing::AssertionResult IsTheRequest(const std::string& request, const std::string& host) const {
        return test::RequestMatches(request, "gadgetsupdate.php", host, GadgetUpdateQuery(*Record(), kNow));
    }

    net::SocketLibrary sockets_;
    test::ScratchHttpsMemory memory_;
    FakeAnalyzerService in_plain_{FullReply(kRaceStoredReply)};
};

TEST_P(HttpsFirstTest, SendsHttpsFirstAndFallsBackOnlyForAHostNeverSeenOnIt) {
    const HttpsCase& c = GetParam();
    FakeAnalyzerService over_tls(c.reply_over_tls);
    std::optional<test::TlsFront> front;
    if (c.certificate != nullptr) {
        front.emplace(c.certificate, over_tls.port());
    }
    c.memory_before(memory_);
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
    if (c.unreadable_after) {
        EXPECT_TRUE(memory_.StillUnreadable()) << "the memory that could not be read was rewritten";
    }
    if (c.at_most) {
        EXPECT_LE(elapsed, *c.at_most);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HttpsFirstTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<HttpsCase>& info) { return info.param.name; });

TEST_F(HttpsFirstTest, EachNameOfTheHostIsCheckedAgainstTheCertificate) {
    FakeAnalyzerService over_tls(FullReply(kSuccessReply));
    const test::TlsFront front("trusted", over_tls.port());
    for (const std::string& host : test::TlsTestHosts()) {
        SCOPED_TRACE(host);
        const ServiceEndpoint endpoint{host, in_plain_.port(), kHttpsFirstLimits, front.port(), memory_.place()};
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
    const ServiceEndpoint endpoint{"localhost", in_plain_.port(), kHttpsFirstLimits, 0, memory_.place()};
    ResultText result;
    SendGadgetUpdate(Record(), result, endpoint, kNow);
    EXPECT_EQ(result.Utf8(), kByPlain);
    EXPECT_EQ(in_plain_.Requests().size(), 1u);
}

}  // namespace
}  // namespace velmo::service

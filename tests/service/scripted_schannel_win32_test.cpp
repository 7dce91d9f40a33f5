// The Schannel branches that Wine never takes, played over Wine's own
// Schannel through the session's table of SSPI calls (net/sspi_calls.h).
// Each stand-in gives what Windows gives at that point, as Microsoft's
// documentation and other Schannel clients describe it, and passes every
// other call on to the system; each row also checks that its stand-in
// played, so that a row cannot pass by never reaching its branch.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <subauth.h>
#define SCHANNEL_USE_BLACKLISTS
#include "net/sspi_calls.h"
#include <schannel.h>

#include "net/socket_library.h"
#include "service/gadget_update_request.h"
#include "service/https_memory.h"
#include "tests/driver/test_drivers.h"
#include "tests/service/https_first_services.h"
#include "tests/service/scratch_https_memory.h"
#include "tests/support/fake_analyzer_service.h"
#include "tests/support/tls_front.h"

namespace velmo::service {
namespace {

using std::chrono::milliseconds;
using test::FakeReply;
using test::FullReply;
using test::kSuccessReply;

// A record of its own ahead of the reply, which the script plays as the
// session ticket that a TLS 1.3 service sends after the handshake.
const std::string kTicket = "(a session ticket)";

// What the stand-ins found and did for the request under way.
struct Played {
    bool played = false;
    bool refused = false;
    // The bytes the session must hand back with its answer to the message.
    std::optional<std::string> answer_owed;
    bool renegotiated = false;
    DWORD older_protocols = 0;
};
Played played;

net::SspiCalls System() { return net::SystemSspiCalls(); }

// As Windows gives a message after the handshake, whatever comes behind it
// in the records received: SEC_I_RENEGOTIATE, no data, and behind it the
// rest as extra, here the whole input.
SECURITY_STATUS SEC_ENTRY MessageInFront(PCtxtHandle context, PSecBufferDesc message, ULONG sequence, PULONG qop) {
    if (played.played) {
        return System().decrypt(context, message, sequence, qop);
    }
    played.played = true;
    SecBuffer* buffers = message->pBuffers;
    const SecBuffer input = buffers[0];
    played.answer_owed.emplace(static_cast<const char*>(input.pvBuffer), input.cbBuffer);
    buffers[0] = {0, SECBUFFER_STREAM_HEADER, input.pvBuffer};
    buffers[1] = {0, SECBUFFER_DATA, input.pvBuffer};
    buffers[2] = {0, SECBUFFER_STREAM_TRAILER, input.pvBuffer};
    buffers[3] = {input.cbBuffer, SECBUFFER_EXTRA, input.pvBuffer};
    return SEC_I_RENEGOTIATE;
}

// As Windows gives a session ticket that came alone: the record holding the
// ticket is taken in, no data, nothing extra.
SECURITY_STATUS SEC_ENTRY TicketAlone(PCtxtHandle context, PSecBufferDesc message, ULONG sequence, PULONG qop) {
    const SECURITY_STATUS status = System().decrypt(context, message, sequence, qop);
    SecBuffer& data = message->pBuffers[1];
    const bool extra = message->pBuffers[3].BufferType == SECBUFFER_EXTRA;
    if (played.played || status != SEC_E_OK || data.BufferType != SECBUFFER_DATA || extra ||
        std::string(static_cast<const char*>(data.pvBuffer), data.cbBuffer) != kTicket) {
        return status;
    }
    played.played = true;
    played.answer_owed.emplace();
    data.cbBuffer = 0;
    return SEC_I_RENEGOTIATE;
}

// As Windows 11 answers a message after the handshake: the established
// context takes the extra bytes as its token, even none, and refuses a call
// without; what follows the message is application data, handed back as
// extra. Every other call is the system's.
SECURITY_STATUS SEC_ENTRY AnswerAfterTheHandshake(PCredHandle credentials, PCtxtHandle context, SEC_WCHAR* target,
                                                  ULONG request, ULONG reserved, ULONG representation,
                                                  PSecBufferDesc input, ULONG reserved2, PCtxtHandle new_context,
                                                  PSecBufferDesc output, PULONG attributes, PTimeStamp expiry) {
    if (!played.answer_owed) {
        return System().initialize_context(credentials, context, target, request, reserved, representation, input,
                                           reserved2, new_context, output, attributes, expiry);
    }
    const std::string owed = *played.answer_owed;
    played.answer_owed.reset();
    if (context == nullptr || input == nullptr || input->cBuffers < 2 ||
        input->pBuffers[0].BufferType != SECBUFFER_TOKEN ||
        std::string(static_cast<const char*>(input->pBuffers[0].pvBuffer), input->pBuffers[0].cbBuffer) != owed) {
        played.refused = true;
        return SEC_E_INVALID_TOKEN;
    }
    played.renegotiated = true;
    input->pBuffers[1] = owed.empty() ? SecBuffer{0, SECBUFFER_EMPTY, nullptr}
                                      : SecBuffer{static_cast<ULONG>(owed.size()), SECBUFFER_EXTRA, nullptr};
    output->pBuffers[0].cbBuffer = 0;
    output->pBuffers[0].pvBuffer = nullptr;
    *attributes = request;
    return SEC_E_OK;
}

// The certificate of another host, as a service might present in a TLS 1.2
// renegotiation.
PCCERT_CONTEXT AnotherHostsCertificate() {
    const std::string pem = test::FileBytes(test::BuiltTestFolder("test-certificates") / "other-name.crt");
    DWORD size = 0;
    CryptStringToBinaryA(pem.c_str(), 0, CRYPT_STRING_BASE64HEADER, nullptr, &size, nullptr, nullptr);
    std::vector<BYTE> der(size);
    CryptStringToBinaryA(pem.c_str(), 0, CRYPT_STRING_BASE64HEADER, der.data(), &size, nullptr, nullptr);
    return CertCreateCertificateContext(X509_ASN_ENCODING, der.data(), size);
}

SECURITY_STATUS SEC_ENTRY AnotherCertificateOnceRenegotiated(PCtxtHandle context, ULONG attribute, void* buffer) {
    if (!played.renegotiated || attribute != SECPKG_ATTR_REMOTE_CERT_CONTEXT) {
        return System().query_attributes(context, attribute, buffer);
    }
    // Without it the session would end on no certificate at all, and the row
    // would pass without showing the name checked again.
    const PCCERT_CONTEXT other = AnotherHostsCertificate();
    if (other == nullptr) {
        ADD_FAILURE() << "the other host's certificate could not be read";
        return System().query_attributes(context, attribute, buffer);
    }
    *static_cast<PCCERT_CONTEXT*>(buffer) = other;
    return SEC_E_OK;
}

// Whether TLS 1.2 records hold a CertificateRequest in their handshake
// messages, which go unencrypted before the handshake ends.
bool HoldsACertificateRequest(const char* bytes, std::size_t size) {
    constexpr unsigned char kHandshakeRecord = 22;
    constexpr unsigned char kCertificateRequest = 13;
    std::string handshake;
    for (std::size_t at = 0; at + 5 <= size;) {
        const auto* header = reinterpret_cast<const unsigned char*>(bytes + at);
        const std::size_t length = header[3] << 8 | header[4];
        if (header[0] == kHandshakeRecord && at + 5 + length <= size) {
            handshake.append(bytes + at + 5, length);
        }
        at += 5 + length;
    }
    for (std::size_t at = 0; at + 4 <= handshake.size();) {
        const auto* header = reinterpret_cast<const unsigned char*>(handshake.data() + at);
        if (header[0] == kCertificateRequest) {
            return true;
        }
        at += 4 + (header[1] << 16 | header[2] << 8 | header[3]);
    }
    return false;
}

// As Windows answers a service that asks for a client certificate when the
// client gave none and did not say to go on without.
SECURITY_STATUS SEC_ENTRY AskedForACertificate(PCredHandle credentials, PCtxtHandle context, SEC_WCHAR* target,
                                               ULONG request, ULONG reserved, ULONG representation,
                                               PSecBufferDesc input, ULONG reserved2, PCtxtHandle new_context,
                                               PSecBufferDesc output, PULONG attributes, PTimeStamp expiry) {
    if (input != nullptr && input->cBuffers > 0 && input->pBuffers[0].BufferType == SECBUFFER_TOKEN &&
        HoldsACertificateRequest(static_cast<const char*>(input->pBuffers[0].pvBuffer), input->pBuffers[0].cbBuffer)) {
        played.played = true;
        if ((request & ISC_REQ_USE_SUPPLIED_CREDS) == 0) {
            played.refused = true;
            return SEC_I_INCOMPLETE_CREDENTIALS;
        }
    }
    return System().initialize_context(credentials, context, target, request, reserved, representation, input,
                                       reserved2, new_context, output, attributes, expiry);
}

// As Windows 10 before 1809 refuses SCH_CREDENTIALS, which it does not know.
SECURITY_STATUS SEC_ENTRY RefuseSchCredentials(LPWSTR principal, LPWSTR package, ULONG use, void* logon_id,
                                               void* authentication, SEC_GET_KEY_FN get_key, void* argument,
                                               PCredHandle credentials, PTimeStamp expiry) {
    const DWORD version = *static_cast<const DWORD*>(authentication);
    if (version == SCH_CREDENTIALS_VERSION) {
        played.played = true;
        played.refused = true;
        return SEC_E_UNKNOWN_CREDENTIALS;
    }
    if (version == SCHANNEL_CRED_VERSION) {
        played.older_protocols = static_cast<const SCHANNEL_CRED*>(authentication)->grbitEnabledProtocols;
    }
    return System().acquire_credentials(principal, package, use, logon_id, authentication, get_key, argument,
                                        credentials, expiry);
}

// A chain build that finds an issuer to fetch: without a retrieval limit,
// or with one beyond the attempt's, Windows would wait past the limit
// (15 s for each address by default); the stand-in fails at once instead.
BOOL WINAPI FetchingChain(HCERTCHAINENGINE engine, PCCERT_CONTEXT certificate, LPFILETIME time, HCERTSTORE store,
                          PCERT_CHAIN_PARA parameters, DWORD flags, LPVOID reserved, PCCERT_CHAIN_CONTEXT* chain) {
    played.played = true;
    const bool has_limit = parameters->cbSize >= offsetof(CERT_CHAIN_PARA, dwUrlRetrievalTimeout) + sizeof(DWORD) &&
                           parameters->dwUrlRetrievalTimeout > 0;
    const bool bounded =
        (flags & CERT_CHAIN_CACHE_ONLY_URL_RETRIEVAL) != 0 ||
        (has_limit && parameters->dwUrlRetrievalTimeout <= test::kHttpsFirstLimits.https_connect_limit.count());
    if (!bounded) {
        played.refused = true;
        SetLastError(ERROR_TIMEOUT);
        return FALSE;
    }
    return System().get_chain(engine, certificate, time, store, parameters, flags, reserved, chain);
}

// Puts the stand-ins of a row in place for as long as it lives.
class ScriptedSspi {
public:
    explicit ScriptedSspi(const net::SspiCalls& calls) : replaced_(net::ReplaceSspiCalls(calls)) { played = {}; }
    ~ScriptedSspi() { net::ReplaceSspiCalls(replaced_); }
    ScriptedSspi(const ScriptedSspi&) = delete;
    ScriptedSspi& operator=(const ScriptedSspi&) = delete;

private:
    net::SspiCalls replaced_;
};

net::SspiCalls Renegotiating(decltype(&DecryptMessage) decrypt) {
    net::SspiCalls calls = System();
    calls.decrypt = decrypt;
    calls.initialize_context = &AnswerAfterTheHandshake;
    return calls;
}

struct ScriptedCase {
    const char* name;
    const char* front;
    FakeReply reply_over_tls;
    net::SspiCalls calls;
    std::size_t requests_over_tls;
    std::size_t requests_in_plain;
    bool remembered_after;
    const char* message;
    // The protocols that SCHANNEL_CRED must ask for, where it is used.
    DWORD older_protocols = 0;
};

void PrintTo(const ScriptedCase& c, std::ostream* out) { *out << c.name; }

std::vector<ScriptedCase> Cases() {
    net::SspiCalls another_certificate = Renegotiating(&MessageInFront);
    another_certificate.query_attributes = &AnotherCertificateOnceRenegotiated;
    net::SspiCalls asked = System();
    asked.initialize_context = &AskedForACertificate;
    net::SspiCalls older_windows = System();
    older_windows.acquire_credentials = &RefuseSchCredentials;
    net::SspiCalls fetching = System();
    fetching.get_chain = &FetchingChain;
    // The reply waits behind the ticket, on a connection the service keeps.
    const FakeReply ticket_then_reply{{kTicket, kSuccessReply}, milliseconds(500), false};
    return {
        {"ASessionTicketAloneIsAnsweredWithAnEmptyToken", "trusted", ticket_then_reply, Renegotiating(&TicketAlone), 1,
         0, true, test::kByTls},
        {"AMessageAheadOfTheReplyIsAnsweredWithTheRecordsBehindIt", "trusted", FullReply(kSuccessReply),
         Renegotiating(&MessageInFront), 1, 0, true, test::kByTls},
        {"ARenegotiationPresentingAnotherHostsCertificateEndsTheSession", "trusted", FullReply(kSuccessReply),
         another_certificate, 1, 0, false, test::kNoConnection},
        {"AServiceAskingForAClientCertificateGetsNone", "asks-certificate", FullReply(kSuccessReply), asked, 1, 0, true,
         test::kByTls},
        {"WhereSchCredentialsIsRefusedSchannelCredForTlsOnePointTwoIsUsed", "trusted", FullReply(kSuccessReply),
         older_windows, 1, 0, true, test::kByTls, SP_PROT_TLS1_2_CLIENT},
        {"AChainThatWouldFetchAnIssuerDoesSoWithinTheLimit", "trusted", FullReply(kSuccessReply), fetching, 1, 0, true,
         test::kByTls},
    };
}

class ScriptedSchannelTest : public testing::TestWithParam<ScriptedCase> {
protected:
    net::SocketLibrary sockets_;
    test::ScratchHttpsMemory memory_;
    test::FakeAnalyzerService in_plain_{FullReply(test::kRaceStoredReply)};
};

TEST_P(ScriptedSchannelTest, TakesTheBranchAsWindowsGivesIt) {
    const ScriptedCase& c = GetParam();
    test::FakeAnalyzerService over_tls(c.reply_over_tls);
    const test::TlsFront front(c.front, over_tls.port());
    const ServiceEndpoint endpoint{"localhost", in_plain_.port(), test::kHttpsFirstLimits, front.port(),
                                   memory_.place()};
    auto record = std::make_unique<records::GadgetRecord>();
    std::strcpy(record->user_name, "schannel.manager@velmo.test");
    records::ResultText result;
    {
        const ScriptedSspi scripted(c.calls);
        SendGadgetUpdate(std::move(record), result, endpoint, LocalDayAndHour{1, 0});
    }

    ASSERT_TRUE(played.played) << "the session never reached the scripted branch";
    EXPECT_EQ(result.Utf8(), c.message);
    EXPECT_EQ(over_tls.Requests().size(), c.requests_over_tls);
    EXPECT_EQ(in_plain_.Requests().size(), c.requests_in_plain);
    EXPECT_EQ(RemembersHttps(memory_.place(), "localhost"), c.remembered_after);
    EXPECT_EQ(played.older_protocols, c.older_protocols);
}

INSTANTIATE_TEST_SUITE_P(Rows, ScriptedSchannelTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<ScriptedCase>& info) { return info.param.name; });

}  // namespace
}  // namespace velmo::service

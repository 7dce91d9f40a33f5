#include "net/tls_session.h"

#include <winsock2.h>
#include <windows.h>

// SCH_CREDENTIALS, which TLS 1.3 needs, after the UNICODE_STRING it names.
#include <subauth.h>
#define SCHANNEL_USE_BLACKLISTS
#include "net/sspi_calls.h"
#include <schannel.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "net/deadline.h"

namespace velmo::net {
namespace {

// Room for one whole TLS record and its framing.
constexpr std::size_t kRecordRoom = 16 * 1024 + 2048;
// USE_SUPPLIED_CREDS: a service that asks for a client certificate gets
// none, rather than SEC_I_INCOMPLETE_CREDENTIALS ending the handshake.
constexpr ULONG kContextRequest = ISC_REQ_SEQUENCE_DETECT | ISC_REQ_REPLAY_DETECT | ISC_REQ_CONFIDENTIALITY |
                                  ISC_REQ_ALLOCATE_MEMORY | ISC_REQ_STREAM | ISC_REQ_USE_SUPPLIED_CREDS;
constexpr DWORD kNoCertificateOfOurs =
    SCH_CRED_MANUAL_CRED_VALIDATION | SCH_CRED_NO_DEFAULT_CREDS | SCH_USE_STRONG_CRYPTO;
// A TLS record's content type, in its header even when the rest is encrypted.
constexpr char kAlertRecord = 21;

// Owns an SSPI handle, a credentials handle or a security context, once the
// call that makes it has succeeded; `Free` gives it back.
template <SECURITY_STATUS(SEC_ENTRY* Free)(PSecHandle)>
class SspiHandle {
public:
    SspiHandle() = default;
    ~SspiHandle() {
        if (made_) {
            Free(&handle_);
        }
    }
    SspiHandle(const SspiHandle&) = delete;
    SspiHandle& operator=(const SspiHandle&) = delete;

    // Nothing until it is made.
    SecHandle* Existing() { return made_ ? &handle_ : nullptr; }
    // For the call that makes it, and every call after.
    SecHandle* Get() { return &handle_; }
    void Made() { made_ = true; }

private:
    SecHandle handle_{};
    bool made_ = false;
};
using Credentials = SspiHandle<FreeCredentialsHandle>;
using SecurityContext = SspiHandle<DeleteSecurityContext>;

// Schannel's client credentials: no certificate of ours, TLS 1.2 or newer,
// and the service's certificate left to Verified below, which Schannel under
// Wine would never check on its own. Windows before 10 1809 refuses
// SCH_CREDENTIALS: there SCHANNEL_CRED is the documented form, for TLS 1.2.
bool Acquire(const SspiCalls& calls, Credentials& credentials) {
    TLS_PARAMETERS parameters{};
    parameters.grbitDisabledProtocols = ~static_cast<DWORD>(SP_PROT_TLS1_2_CLIENT | SP_PROT_TLS1_3_CLIENT);
    SCH_CREDENTIALS wanted{};
    wanted.dwVersion = SCH_CREDENTIALS_VERSION;
    wanted.dwFlags = kNoCertificateOfOurs;
    wanted.cTlsParameters = 1;
    wanted.pTlsParameters = &parameters;
    SCHANNEL_CRED older{};
    older.dwVersion = SCHANNEL_CRED_VERSION;
    older.grbitEnabledProtocols = SP_PROT_TLS1_2_CLIENT;
    older.dwFlags = kNoCertificateOfOurs;
    for (void* form : {static_cast<void*>(&wanted), static_cast<void*>(&older)}) {
        if (calls.acquire_credentials(nullptr, const_cast<wchar_t*>(UNISP_NAME_W), SECPKG_CRED_OUTBOUND, nullptr, form,
                                      nullptr, nullptr, credentials.Get(), nullptr) == SEC_E_OK) {
            credentials.Made();
            return true;
        }
    }
    return false;
}

struct FreeContextBufferOf {
    void operator()(void* buffer) const { FreeContextBuffer(buffer); }
};
using ContextBuffer = std::unique_ptr<void, FreeContextBufferOf>;

struct FreeCertificate {
    void operator()(const CERT_CONTEXT* certificate) const { CertFreeCertificateContext(certificate); }
};
using Certificate = std::unique_ptr<const CERT_CONTEXT, FreeCertificate>;

struct FreeChain {
    void operator()(const CERT_CHAIN_CONTEXT* chain) const { CertFreeCertificateChain(chain); }
};
using CertificateChain = std::unique_ptr<const CERT_CHAIN_CONTEXT, FreeChain>;

std::wstring WideHost(const std::string& host) { return std::wstring(host.begin(), host.end()); }

}  // namespace

struct TlsSession::State {
    SocketHandle socket;
    std::wstring host;
    SspiCalls calls;
    Credentials credentials;
    SecurityContext context;
    SecPkgContext_StreamSizes sizes{};
    // Encrypted bytes from the service not yet decrypted.
    std::vector<char> received;
    // Decrypted bytes not yet handed out.
    std::vector<char> plain;
    std::size_t plain_taken = 0;
    bool service_closed = false;

    // The one handshake loop: the first handshake, the messages a service
    // sends after it (`answering` them: a renegotiation, TLS 1.3's session
    // tickets), and the closing alert after ApplyControlToken. Calls
    // InitializeSecurityContext on what has been received, sends what it
    // gives, and reads more while it asks for more, within the deadline.
    bool Negotiate(const Deadline& deadline, bool answering = false);
    // One read from the socket onto `received`: as ReceiveWithin.
    std::ptrdiff_t Feed(std::chrono::milliseconds limit);
    // Whether the service's certificate chains to a trusted root and names
    // the host, over TLS 1.2 or newer, the chain built within the deadline.
    bool Verified(const Deadline& deadline);
};

std::ptrdiff_t TlsSession::State::Feed(std::chrono::milliseconds limit) {
    std::array<char, kRecordRoom> bytes;
    const std::ptrdiff_t read = net::ReceiveWithin(socket, bytes.data(), bytes.size(), limit);
    if (read > 0) {
        received.insert(received.end(), bytes.data(), bytes.data() + read);
    }
    return read;
}

bool TlsSession::State::Negotiate(const Deadline& deadline, bool answering) {
    for (bool read_first = false;; read_first = received.empty()) {
        if (read_first && Feed(deadline.Left()) <= 0) {
            return false;
        }
        SecBuffer input[2] = {{static_cast<ULONG>(received.size()), SECBUFFER_TOKEN, received.data()},
                              {0, SECBUFFER_EMPTY, nullptr}};
        SecBufferDesc input_description{SECBUFFER_VERSION, 2, input};
        SecBuffer output[1] = {{0, SECBUFFER_TOKEN, nullptr}};
        SecBufferDesc output_description{SECBUFFER_VERSION, 1, output};
        ULONG attributes = 0;
        CtxtHandle* existing = context.Existing();
        // A message after the handshake goes back with what followed it as
        // the token, even when nothing did.
        const bool with_input = answering || !received.empty();
        const SECURITY_STATUS status = calls.initialize_context(
            credentials.Get(), existing, host.data(), kContextRequest, 0, 0, with_input ? &input_description : nullptr,
            0, context.Get(), &output_description, &attributes, nullptr);
        if (existing == nullptr && (status == SEC_E_OK || status == SEC_I_CONTINUE_NEEDED)) {
            context.Made();
        }
        const ContextBuffer token(output[0].pvBuffer);
        if (output[0].cbBuffer > 0 && token &&
            SendWholeWithin(socket, std::string_view(static_cast<const char*>(token.get()), output[0].cbBuffer),
                            deadline.Left()) <= 0) {
            return false;
        }
        if (status == SEC_E_INCOMPLETE_MESSAGE) {
            if (Feed(deadline.Left()) <= 0) {
                return false;
            }
            continue;
        }
        // What follows the handshake's last message is the service's first record.
        if (input[1].BufferType == SECBUFFER_EXTRA && input[1].cbBuffer > 0) {
            received.erase(received.begin(), received.end() - input[1].cbBuffer);
        } else {
            received.clear();
        }
        if (status == SEC_E_OK) {
            return true;
        }
        if (status != SEC_I_CONTINUE_NEEDED) {
            return false;
        }
    }
}

bool TlsSession::State::Verified(const Deadline& deadline) {
    // Wine negotiates the protocols the credentials disable.
    SecPkgContext_ConnectionInfo connection{};
    if (calls.query_attributes(context.Get(), SECPKG_ATTR_CONNECTION_INFO, &connection) != SEC_E_OK ||
        (connection.dwProtocol & (SP_PROT_TLS1_2_CLIENT | SP_PROT_TLS1_3_CLIENT)) == 0) {
        return false;
    }
    PCCERT_CONTEXT presented = nullptr;
    if (calls.query_attributes(context.Get(), SECPKG_ATTR_REMOTE_CERT_CONTEXT, &presented) != SEC_E_OK ||
        presented == nullptr) {
        return false;
    }
    const Certificate certificate(presented);
    char server_authentication[] = szOID_PKIX_KP_SERVER_AUTH;
    char* usages[] = {server_authentication};
    CERT_CHAIN_PARA chain_parameters{};
    chain_parameters.cbSize = sizeof chain_parameters;
    chain_parameters.RequestedUsage.dwType = USAGE_MATCH_TYPE_AND;
    chain_parameters.RequestedUsage.Usage.cUsageIdentifier = 1;
    chain_parameters.RequestedUsage.Usage.rgpszUsageIdentifier = usages;
    // A missing issuer is fetched from the address the certificate names,
    // which would wait 15 s by default; 0 would mean that default.
    const std::chrono::milliseconds left = deadline.Left();
    if (left.count() <= 0) {
        return false;
    }
    chain_parameters.dwUrlRetrievalTimeout = static_cast<DWORD>(left.count());
    PCCERT_CHAIN_CONTEXT built = nullptr;
    if (!calls.get_chain(nullptr, certificate.get(), nullptr, certificate->hCertStore, &chain_parameters, 0, nullptr,
                         &built)) {
        return false;
    }
    const CertificateChain chain(built);
    // Wine's SSL policy passes a chain that ends short of any root, so the
    // chain's own verdict counts as well.
    if (chain->TrustStatus.dwErrorStatus != CERT_TRUST_NO_ERROR) {
        return false;
    }
    SSL_EXTRA_CERT_CHAIN_POLICY_PARA server{};
    server.cbSize = sizeof server;
    server.dwAuthType = AUTHTYPE_SERVER;
    server.pwszServerName = host.data();
    CERT_CHAIN_POLICY_PARA policy{};
    policy.cbSize = sizeof policy;
    policy.pvExtraPolicyPara = &server;
    CERT_CHAIN_POLICY_STATUS verdict{};
    verdict.cbSize = sizeof verdict;
    return calls.verify_chain_policy(CERT_CHAIN_POLICY_SSL, chain.get(), &policy, &verdict) && verdict.dwError == 0;
}

TlsSession::TlsSession(std::unique_ptr<State> state) : state_(std::move(state)) {}

TlsSession::~TlsSession() = default;

std::unique_ptr<TlsSession> TlsSession::Start(SocketHandle socket, const std::string& host,
                                              std::chrono::milliseconds limit) {
    const Deadline deadline(limit);
    auto state = std::make_unique<State>();
    state->socket = socket;
    state->host = WideHost(host);
    state->calls = CurrentSspiCalls();
    if (!Acquire(state->calls, state->credentials) || !state->Negotiate(deadline) || !state->Verified(deadline) ||
        state->calls.query_attributes(state->context.Get(), SECPKG_ATTR_STREAM_SIZES, &state->sizes) != SEC_E_OK) {
        return nullptr;
    }
    return std::unique_ptr<TlsSession>(new TlsSession(std::move(state)));
}

std::ptrdiff_t TlsSession::SendWithin(std::string_view bytes, std::chrono::milliseconds limit) {
    const SecPkgContext_StreamSizes& sizes = state_->sizes;
    std::vector<char> message(sizes.cbHeader + sizes.cbMaximumMessage + sizes.cbTrailer);
    for (std::string_view rest = bytes; !rest.empty();) {
        const std::string_view piece = rest.substr(0, sizes.cbMaximumMessage);
        rest.remove_prefix(piece.size());
        std::memcpy(message.data() + sizes.cbHeader, piece.data(), piece.size());
        SecBuffer buffers[4] = {
            {sizes.cbHeader, SECBUFFER_STREAM_HEADER, message.data()},
            {static_cast<ULONG>(piece.size()), SECBUFFER_DATA, message.data() + sizes.cbHeader},
            {sizes.cbTrailer, SECBUFFER_STREAM_TRAILER, message.data() + sizes.cbHeader + piece.size()},
            {0, SECBUFFER_EMPTY, nullptr},
        };
        SecBufferDesc description{SECBUFFER_VERSION, 4, buffers};
        if (state_->calls.encrypt(state_->context.Get(), 0, &description, 0) != SEC_E_OK) {
            return -1;
        }
        const std::size_t length = buffers[0].cbBuffer + buffers[1].cbBuffer + buffers[2].cbBuffer;
        const std::ptrdiff_t sent = SendWholeWithin(state_->socket, std::string_view(message.data(), length), limit);
        if (sent <= 0) {
            return sent;
        }
    }
    return static_cast<std::ptrdiff_t>(bytes.size());
}

std::ptrdiff_t TlsSession::ReceiveWithin(char* chunk, std::size_t size, std::chrono::milliseconds limit) {
    State& state = *state_;
    for (;;) {
        if (state.plain_taken < state.plain.size()) {
            const std::size_t count = std::min(size, state.plain.size() - state.plain_taken);
            std::memcpy(chunk, state.plain.data() + state.plain_taken, count);
            state.plain_taken += count;
            return static_cast<std::ptrdiff_t>(count);
        }
        if (state.service_closed) {
            return 0;
        }
        if (!state.received.empty()) {
            const bool alert = state.received.front() == kAlertRecord;
            SecBuffer buffers[4] = {{static_cast<ULONG>(state.received.size()), SECBUFFER_DATA, state.received.data()},
                                    {0, SECBUFFER_EMPTY, nullptr},
                                    {0, SECBUFFER_EMPTY, nullptr},
                                    {0, SECBUFFER_EMPTY, nullptr}};
            SecBufferDesc description{SECBUFFER_VERSION, 4, buffers};
            const SECURITY_STATUS status = state.calls.decrypt(state.context.Get(), &description, 0, nullptr);
            if (status == SEC_E_OK || status == SEC_I_RENEGOTIATE || status == SEC_I_CONTEXT_EXPIRED) {
                // The buffers point into `received`: take what they hold before it changes.
                state.plain.clear();
                state.plain_taken = 0;
                std::vector<char> extra;
                for (const SecBuffer& buffer : buffers) {
                    const char* bytes = static_cast<const char*>(buffer.pvBuffer);
                    if (buffer.BufferType == SECBUFFER_DATA) {
                        state.plain.assign(bytes, bytes + buffer.cbBuffer);
                    } else if (buffer.BufferType == SECBUFFER_EXTRA) {
                        extra.assign(bytes, bytes + buffer.cbBuffer);
                    }
                }
                state.received = std::move(extra);
                // Wine hands the service's close_notify over as an alert
                // record that decrypts to nothing.
                state.service_closed = status == SEC_I_CONTEXT_EXPIRED ||
                                       (status == SEC_E_OK && alert && state.plain.empty() && state.received.empty());
                if (status == SEC_I_RENEGOTIATE) {
                    // A new handshake may present another certificate.
                    const Deadline deadline(limit);
                    if (!state.Negotiate(deadline, true) || !state.Verified(deadline)) {
                        return -1;
                    }
                }
                continue;
            }
            if (status != SEC_E_INCOMPLETE_MESSAGE) {
                return -1;
            }
        }
        const std::ptrdiff_t fed = state.Feed(limit);
        if (fed <= 0) {
            return fed;
        }
    }
}

bool TlsSession::CloseNotified() const { return state_->service_closed; }

bool TlsSession::SendCloseNotify(std::chrono::milliseconds limit) {
    DWORD shutdown = SCHANNEL_SHUTDOWN;
    SecBuffer token{sizeof shutdown, SECBUFFER_TOKEN, &shutdown};
    SecBufferDesc description{SECBUFFER_VERSION, 1, &token};
    if (state_->calls.apply_control_token(state_->context.Get(), &description) != SEC_E_OK) {
        return false;
    }
    state_->received.clear();
    return state_->Negotiate(Deadline(limit));
}

}  // namespace velmo::net

#include "net/tls_session.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <array>
#include <climits>

#include "net/deadline.h"

namespace velmo::net {
namespace {

struct FreeContext {
    void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
};
struct FreeSsl {
    void operator()(SSL* ssl) const { SSL_free(ssl); }
};
struct FreeBio {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using OwnedContext = std::unique_ptr<SSL_CTX, FreeContext>;
using OwnedSsl = std::unique_ptr<SSL, FreeSsl>;
using OwnedBio = std::unique_ptr<BIO, FreeBio>;

// Room for one whole TLS record and its framing.
constexpr std::size_t kRecordRoom = 16 * 1024 + 2048;

// The client settings every session shares, made on first use: loading the
// system's trust store costs several times a local handshake. The default
// verify paths are that store, or the file SSL_CERT_FILE names. Null when
// they cannot be made.
SSL_CTX* ClientContext() {
    static const OwnedContext context = [] {
        OwnedContext made(SSL_CTX_new(TLS_client_method()));
        if (!made || SSL_CTX_set_min_proto_version(made.get(), TLS1_2_VERSION) != 1 ||
            SSL_CTX_set_default_verify_paths(made.get()) != 1) {
            return OwnedContext();
        }
        SSL_CTX_set_verify(made.get(), SSL_VERIFY_PEER, nullptr);
        return made;
    }();
    return context.get();
}

}  // namespace

// The engine works on two memory buffers, and the session moves their bytes
// over the socket with the socket calls' own limits.
struct TlsSession::State {
    SocketHandle socket;
    OwnedSsl ssl;
    // Both owned by `ssl`.
    BIO* from_service = nullptr;
    BIO* to_service = nullptr;
    // After a fatal error no alert may be sent any more.
    bool failed = false;
    bool close_notified = false;

    // Sends what the engine has written for the service: as SendWholeWithin,
    // and 1 when there was nothing to send.
    std::ptrdiff_t Flush(std::chrono::milliseconds limit);
    // One read from the socket into the engine: as ReceiveWithin.
    std::ptrdiff_t Feed(std::chrono::milliseconds limit);
    // What the engine says of a call that returned `result`; any other end
    // than waiting for the service's bytes or its clean close is fatal.
    int ErrorOf(int result);
};

std::ptrdiff_t TlsSession::State::Flush(std::chrono::milliseconds limit) {
    std::array<char, kRecordRoom> bytes;
    while (BIO_ctrl_pending(to_service) > 0) {
        const int taken = BIO_read(to_service, bytes.data(), static_cast<int>(bytes.size()));
        if (taken <= 0) {
            return -1;
        }
        const std::ptrdiff_t sent = SendWholeWithin(socket, std::string_view(bytes.data(), taken), limit);
        if (sent <= 0) {
            return sent;
        }
    }
    return 1;
}

std::ptrdiff_t TlsSession::State::Feed(std::chrono::milliseconds limit) {
    std::array<char, kRecordRoom> bytes;
    const std::ptrdiff_t read = net::ReceiveWithin(socket, bytes.data(), bytes.size(), limit);
    if (read > 0 && BIO_write(from_service, bytes.data(), static_cast<int>(read)) != read) {
        return -1;
    }
    return read;
}

int TlsSession::State::ErrorOf(int result) {
    const int error = SSL_get_error(ssl.get(), result);
    failed = failed || (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_ZERO_RETURN);
    return error;
}

namespace {

// Sends the host's name (SNI) unless it is an address, and has the certificate
// checked for it.
bool ExpectHost(SSL* ssl, const std::string& host) {
    if (ParseDottedIpv4(host)) {
        return X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), host.c_str()) == 1;
    }
    return SSL_set_tlsext_host_name(ssl, host.c_str()) == 1 && SSL_set1_host(ssl, host.c_str()) == 1;
}

}  // namespace

TlsSession::TlsSession(std::unique_ptr<State> state) : state_(std::move(state)) {}

TlsSession::~TlsSession() = default;

std::unique_ptr<TlsSession> TlsSession::Start(SocketHandle socket, const std::string& host,
                                              std::chrono::milliseconds limit) {
    const Deadline deadline(limit);
    auto state = std::make_unique<State>();
    state->socket = socket;
    SSL_CTX* const context = ClientContext();
    if (context == nullptr) {
        return nullptr;
    }
    state->ssl.reset(SSL_new(context));
    OwnedBio from_service(BIO_new(BIO_s_mem()));
    OwnedBio to_service(BIO_new(BIO_s_mem()));
    if (!state->ssl || !from_service || !to_service || !ExpectHost(state->ssl.get(), host)) {
        return nullptr;
    }
    state->from_service = from_service.release();
    state->to_service = to_service.release();
    SSL_set_bio(state->ssl.get(), state->from_service, state->to_service);
    SSL_set_connect_state(state->ssl.get());
    for (;;) {
        ERR_clear_error();
        const int done = SSL_do_handshake(state->ssl.get());
        const int error = done == 1 ? SSL_ERROR_NONE : state->ErrorOf(done);
        // A refused certificate leaves an alert to send as well.
        if (state->Flush(deadline.Left()) <= 0 || (done != 1 && error != SSL_ERROR_WANT_READ)) {
            return nullptr;
        }
        if (done == 1) {
            return std::unique_ptr<TlsSession>(new TlsSession(std::move(state)));
        }
        if (state->Feed(deadline.Left()) <= 0) {
            return nullptr;
        }
    }
}

std::ptrdiff_t TlsSession::SendWithin(std::string_view bytes, std::chrono::milliseconds limit) {
    ERR_clear_error();
    const int written =
        SSL_write(state_->ssl.get(), bytes.data(), static_cast<int>(std::min<std::size_t>(bytes.size(), INT_MAX)));
    if (written <= 0) {
        state_->ErrorOf(written);
        return -1;
    }
    const std::ptrdiff_t sent = state_->Flush(limit);
    return sent > 0 ? written : sent;
}

std::ptrdiff_t TlsSession::ReceiveWithin(char* chunk, std::size_t size, std::chrono::milliseconds limit) {
    for (;;) {
        ERR_clear_error();
        const int read = SSL_read(state_->ssl.get(), chunk, static_cast<int>(std::min<std::size_t>(size, INT_MAX)));
        if (read > 0) {
            return read;
        }
        const int error = state_->ErrorOf(read);
        if (error == SSL_ERROR_ZERO_RETURN) {
            state_->close_notified = true;
            return 0;
        }
        // Reading can leave an answer owed to the service, such as to a key update.
        if (error != SSL_ERROR_WANT_READ || state_->Flush(limit) < 0) {
            return -1;
        }
        const std::ptrdiff_t fed = state_->Feed(limit);
        if (fed <= 0) {
            return fed;
        }
    }
}

bool TlsSession::CloseNotified() const { return state_->close_notified; }

bool TlsSession::SendCloseNotify(std::chrono::milliseconds limit) {
    if (state_->failed) {
        return false;
    }
    ERR_clear_error();
    return SSL_shutdown(state_->ssl.get()) >= 0 && state_->Flush(limit) > 0;
}

}  // namespace velmo::net

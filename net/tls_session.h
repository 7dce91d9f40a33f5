#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "net/socket.h"

namespace velmo::net {

// TLS over a connected socket, for one request and its reply: Schannel on
// Windows (tls_session_win32.cpp), OpenSSL elsewhere (tls_session_posix.cpp).
// The limits and results mean what they mean for the socket calls, so that
// the service connection reads either the same way.
class TlsSession {
public:
    // Handshakes within the limit as the client of `host`: its name goes out
    // (SNI) unless it is an address, the service's certificate must chain to
    // a root the system trusts and be issued for the host (an IP-address
    // name for a dotted IPv4 host), and the protocol is TLS 1.2 or newer.
    // Nothing when any of it fails.
    static std::unique_ptr<TlsSession> Start(SocketHandle socket, const std::string& host,
                                             std::chrono::milliseconds limit);

    ~TlsSession();
    TlsSession(const TlsSession&) = delete;
    TlsSession& operator=(const TlsSession&) = delete;

    // Encrypts the bytes and sends them whole, each send once writable within
    // the limit: their count, 0 when the limit passed first, negative on error.
    std::ptrdiff_t SendWithin(std::string_view bytes, std::chrono::milliseconds limit);

    // At most `size` decrypted bytes, waiting at most the limit each time more
    // encrypted bytes are needed: their count, 0 when the limit passed first
    // or the service closed (its close_notify or the connection's end),
    // negative on error.
    std::ptrdiff_t ReceiveWithin(char* chunk, std::size_t size, std::chrono::milliseconds limit);

    // Whether the service has ended the session with its close_notify, which
    // shows that what it sent is whole; an end cut short on the way never
    // carries one.
    bool CloseNotified() const;

    // Sends the close_notify alert once writable within the limit; false when
    // it could not be sent.
    bool SendCloseNotify(std::chrono::milliseconds limit);

private:
    struct State;
    explicit TlsSession(std::unique_ptr<State> state);

    std::unique_ptr<State> state_;
};

}  // namespace velmo::net

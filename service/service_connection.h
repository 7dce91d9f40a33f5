#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "net/socket.h"
#include "net/tls_session.h"
#include "service/host_lookup.h"

namespace velmo::service {

inline constexpr std::size_t kReplyBufferSize = 102400;
inline constexpr std::size_t kReadChunkSize = 10240;

// The reply as the searches for markers and phrases see it: up to its first
// zero byte.
inline std::string_view ReplyText(const std::string& reply) { return std::string_view(reply.c_str()); }

// One TCP connection to the analyzer service, for one request and its reply,
// in plain HTTP or over TLS; both are sent and read alike. The destructor
// closes a connection that is still open.
class ServiceConnection {
public:
    ServiceConnection() = default;
    ~ServiceConnection();
    ServiceConnection(const ServiceConnection&) = delete;
    ServiceConnection& operator=(const ServiceConnection&) = delete;

    // Takes the looked-up address and connects, the wait for the lookup and
    // the connect within the one limit. A failed open may leave the socket
    // for Shutdown and Close.
    bool Open(const HostLookup& lookup, int port, std::chrono::milliseconds time_limit);

    // Opens as Open does, then starts TLS as the client of the looked-up host
    // (net::TlsSession), all within the one limit.
    bool OpenTls(const HostLookup& lookup, int port, std::chrono::milliseconds connect_limit);

    // One send once writable: bytes sent, 0 when the limit passed first,
    // negative on error. A partial send is not repeated; over TLS the bytes
    // go out whole, as records cut short would be of no use.
    std::ptrdiff_t Send(std::string_view bytes, std::chrono::milliseconds time_limit);

    // Reads the reply into `reply` (replacing its content) until the service
    // closes, goes quiet for the limit, fails, or exactly the announced body
    // has arrived; returns the number of bytes kept. At most
    // kReplyBufferSize - 1 bytes are kept: a read that would not fit is
    // dropped whole, and so is every read after it, so that the kept bytes
    // are always the reply's beginning.
    std::size_t Receive(std::string& reply, std::chrono::milliseconds time_limit);

    // Whether the last reply read ended as its service sent it: at its
    // announced length, or over TLS with the service's close_notify, which
    // no one on the way can forge. A plain connection's close cannot be told
    // from one cut on the way, so there only the length counts.
    bool ReplyWhole() const { return reply_whole_; }

    // Graceful close of both directions, after TLS's close_notify, waiting at
    // most `wait` for the service's close. False without a socket or when the
    // shutdown fails.
    bool Shutdown(std::chrono::milliseconds wait);

    // Releases the TLS session and the socket; false when there was no socket
    // or closing failed.
    bool Close();

private:
    std::ptrdiff_t ReceiveChunk(char* chunk, std::size_t size, std::chrono::milliseconds time_limit);

    std::unique_ptr<net::TlsSession> tls_;
    bool reply_whole_ = false;
    // Close takes the handle out in one atomic exchange, as the connection
    // is defined, though today one thread uses it: keep it atomic.
    std::atomic<net::SocketHandle> socket_{net::kInvalidSocket};
};

}  // namespace velmo::service

#include "tests/support/fake_analyzer_service.h"

#include <stdexcept>

#include "net/socket_library.h"

#ifdef _WIN32
#include <winsock2.h>
using NativeSocket = SOCKET;
using AddressLength = int;
constexpr NativeSocket kInvalidNative = INVALID_SOCKET;
constexpr int kShutdownSending = SD_SEND;
constexpr int kSendFlags = 0;
int CloseNative(NativeSocket socket) { return closesocket(socket); }
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>
using NativeSocket = int;
using AddressLength = socklen_t;
constexpr NativeSocket kInvalidNative = -1;
constexpr int kShutdownSending = SHUT_WR;
// A client that has gone must not end the test program with SIGPIPE.
constexpr int kSendFlags = MSG_NOSIGNAL;
int CloseNative(NativeSocket socket) { return close(socket); }
#endif

namespace velmo::test {
namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(20);

NativeSocket Native(std::uintptr_t socket) { return static_cast<NativeSocket>(socket); }

// Waits a short while for the socket to become readable, so that the serving
// thread notices when it is asked to stop.
bool Readable(NativeSocket socket) {
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(socket, &ready);
    timeval interval{0, static_cast<long>(kPollInterval.count() * 1000)};
    return select(static_cast<int>(socket) + 1, &ready, nullptr, nullptr, &interval) > 0;
}

// A socket bound to 127.0.0.1 on an ephemeral port; returns the port.
int BindLoopback(NativeSocket socket) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    AddressLength length = sizeof address;
    if (bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("cannot bind a loopback port");
    }
    return ntohs(address.sin_port);
}

}  // namespace

FakeReply FullReply(std::string text) { return FakeReply{{std::move(text)}, std::chrono::milliseconds(0), true}; }

FakeAnalyzerService::FakeAnalyzerService(FakeReply reply) : reply_(std::move(reply)) {
    static const net::SocketLibrary sockets;
    const NativeSocket listener = socket(AF_INET, SOCK_STREAM, 0);
    if (listener == kInvalidNative) {
        throw std::runtime_error("cannot create a socket");
    }
    listener_ = static_cast<std::uintptr_t>(listener);
    port_ = BindLoopback(listener);
    if (listen(listener, 4) != 0) {
        throw std::runtime_error("cannot listen on a loopback port");
    }
    thread_ = std::thread([this] { Serve(); });
}

FakeAnalyzerService::~FakeAnalyzerService() {
    stopping_ = true;
    thread_.join();
    CloseNative(Native(listener_));
}

ServiceEndpoint FakeAnalyzerService::Endpoint(const ServiceLimits& limits) const {
    return ServiceEndpoint{"127.0.0.1", port_, limits};
}

void FakeAnalyzerService::SetReply(FakeReply reply) {
    std::lock_guard lock(mutex_);
    reply_ = std::move(reply);
}

std::vector<std::string> FakeAnalyzerService::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::string FakeAnalyzerService::LastRequest() const {
    std::lock_guard lock(mutex_);
    return requests_.empty() ? std::string() : requests_.back();
}

void FakeAnalyzerService::Serve() {
    while (!stopping_) {
        if (!Readable(Native(listener_))) {
            continue;
        }
        const NativeSocket connection = accept(Native(listener_), nullptr, nullptr);
        if (connection == kInvalidNative) {
            continue;
        }
        Answer(static_cast<std::uintptr_t>(connection));
        CloseNative(connection);
    }
}

void FakeAnalyzerService::Answer(std::uintptr_t connection) {
    const NativeSocket socket = Native(connection);
    std::string request;
    char chunk[4096];
    while (!stopping_ && request.find("\r\n\r\n") == std::string::npos) {
        if (!Readable(socket)) {
            continue;
        }
        const int read = static_cast<int>(recv(socket, chunk, sizeof chunk, 0));
        if (read <= 0) {
            break;
        }
        request.append(chunk, read);
    }
    FakeReply reply;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
        reply = reply_;
    }
    for (std::size_t i = 0; i < reply.chunks.size() && !stopping_; ++i) {
        if (i > 0) {
            std::this_thread::sleep_for(reply.pause);
        }
        send(socket, reply.chunks[i].data(), static_cast<int>(reply.chunks[i].size()), kSendFlags);
    }
    if (reply.reset_after_reply) {
        const linger abort_on_close{1, 0};
        setsockopt(socket, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abort_on_close),
                   sizeof abort_on_close);
        return;
    }
    // Both endings wait for the client's close, so that a client that shuts
    // down gracefully is not reset; closing early only sends our side's end.
    if (reply.close_after_reply) {
        shutdown(socket, kShutdownSending);
    }
    while (!stopping_) {
        if (Readable(socket) && recv(socket, chunk, sizeof chunk, 0) <= 0) {
            break;
        }
    }
}

int RefusedPort() {
    static const net::SocketLibrary sockets;
    const NativeSocket probe = socket(AF_INET, SOCK_STREAM, 0);
    const int port = BindLoopback(probe);
    CloseNative(probe);
    return port;
}

}  // namespace velmo::test

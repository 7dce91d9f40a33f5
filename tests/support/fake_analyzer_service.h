#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "net/socket.h"
#include "service/service_endpoint.h"
#include "tests/support/loopback_listener.h"

namespace velmo::test {

// How the fake answers each connection once it has read the request.
struct FakeReply {
    std::vector<std::string> chunks;
    // Slept before every chunk but the first.
    std::chrono::milliseconds pause{0};
    // When false the fake keeps the connection until the client closes it;
    // no chunks and false is a service that accepts and never answers.
    bool close_after_reply = true;
    // Ends the connection with a reset right after the chunks instead, as a
    // service that dies mid-reply.
    bool reset_after_reply = false;
};

// Short enough for tests, long enough for a loaded machine under Wine.
inline constexpr service::ServiceLimits kQuickLimits{std::chrono::milliseconds(3000), std::chrono::milliseconds(500),
                                                     std::chrono::milliseconds(30)};

// One chunk, then the fake closes the connection.
FakeReply FullReply(std::string text);

// An analyzer service on 127.0.0.1 and an ephemeral port, serving one
// connection at a time on its own thread, recording every request's raw bytes.
class FakeAnalyzerService {
public:
    explicit FakeAnalyzerService(FakeReply reply = FullReply("HTTP/1.1 200 OK\r\nContent-Length: 7\r\n\r\nSuccess"));
    ~FakeAnalyzerService();
    FakeAnalyzerService(const FakeAnalyzerService&) = delete;
    FakeAnalyzerService& operator=(const FakeAnalyzerService&) = delete;

    int port() const { return listener_.port(); }
    // host "127.0.0.1", this port and the given waits.
    service::ServiceEndpoint Endpoint(const service::ServiceLimits& limits = kQuickLimits) const;

    // Applies to the connections accepted from now on.
    void SetReply(FakeReply reply);

    // The requests are secret-bearing: compare them, never print them.
    std::vector<std::string> Requests() const;
    // Empty when no request arrived.
    std::string LastRequest() const;

private:
    void Serve();
    void Answer(net::SocketHandle socket);

    LoopbackListener listener_;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    FakeReply reply_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

// A loopback port on which nothing listens: connecting to it is refused.
int RefusedPort();

}  // namespace velmo::test

#pragma once

#include <string>
#include <thread>

#include <httplib.h>

namespace velmo::test {

// How the server treats its connections.
struct LoopbackConnections {
    // Off, each connection carries one request: an idle kept-alive
    // connection would hold Stop() for the whole keep-alive time, and a stop
    // takes effect at the client's next request.
    bool keep_alive = false;
    bool tcp_nodelay = false;
};

// An HTTP server on an ephemeral 127.0.0.1 port that passes every GET, POST
// and DELETE to one handler, on its own threads, until it is stopped.
class LoopbackServer {
public:
    explicit LoopbackServer(httplib::Server::Handler handler, LoopbackConnections connections = {});
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;
    ~LoopbackServer();

    // "127.0.0.1:PORT"
    const std::string& Address() const { return address_; }

    // Stops listening; the port is refused from then on.
    void Stop();

private:
    httplib::Server server_;
    std::string address_;
    std::thread thread_;
};

}  // namespace velmo::test

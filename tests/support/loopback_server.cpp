/*
 * Runs an httplib server on a thread of its own. The constructor returns once the server is
 * running, and Stop() ends the listening and joins the thread.
 */
#include "tests/support/loopback_server.h"

#include <chrono>
#include <stdexcept>

namespace velmo::test {

LoopbackServer::LoopbackServer(httplib::Server::Handler handler, LoopbackConnections connections) {
    if (!connections.keep_alive) {
        server_.set_keep_alive_max_count(1);
    }
    server_.set_tcp_nodelay(connections.tcp_nodelay);
    server_.Get(".*", handler);
    server_.Post(".*", handler);
    server_.Delete(".*", handler);
    // Bound before the thread starts, so a failure throws while there is no thread to join.
    const int port = server_.bind_to_any_port("127.0.0.1");
    if (port <= 0) {
        throw std::runtime_error("the loopback server could not bind a port");
    }
    address_ = "127.0.0.1:" + std::to_string(port);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // A stop before the server runs would be lost and the join would hang.
    while (!server_.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

LoopbackServer::~LoopbackServer() { Stop(); }

void LoopbackServer::Stop() {
    // After the first stop the thread is no longer joinable, so the destructor may follow an
    // explicit Stop().
    if (!thread_.joinable()) {
        return;
    }
    server_.stop();
    thread_.join();
}

}  // namespace velmo::test

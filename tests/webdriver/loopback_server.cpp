#include "tests/webdriver/loopback_server.h"

#include <chrono>
#include <stdexcept>

namespace velmo::test {

LoopbackServer::LoopbackServer(httplib::Server::Handler handler) {
    // One request per connection: an idle kept-alive connection would hold
    // Stop() for the whole keep-alive time.
    server_.set_keep_alive_max_count(1);
    server_.Get(".*", handler);
    server_.Post(".*", handler);
    server_.Delete(".*", handler);
    const int port = server_.bind_to_any_port("127.0.0.1");
    if (port <= 0) {
        throw std::runtime_error("the loopback server could not bind a port");
    }
    address_ = "127.0.0.1:" + std::to_string(port);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // The constructor returns only once the server runs, so its user can send requests at once.
    while (!server_.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

LoopbackServer::~LoopbackServer() { Stop(); }

void LoopbackServer::Stop() {
    // Lets Stop() be called twice, as by a test and then the destructor; joining a thread again
    // would throw.
    if (!thread_.joinable()) {
        return;
    }
    server_.stop();
    thread_.join();
}

}  // namespace velmo::test

#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "tests/support/loopback_server.h"

namespace velmo::test {

// A driver that accepts every request, reads it and answers nothing until it
// goes (or a minute has passed), so that a client without a time limit would
// wait for it.
class StalledDriver {
public:
    StalledDriver()
        : server_([this](const httplib::Request&, httplib::Response&) {
              ++requests_;
              const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
              while (!released_ && std::chrono::steady_clock::now() < give_up) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              }
              answered_ = true;
          }) {}
    ~StalledDriver() {
        released_ = true;
        server_.Stop();
    }
    StalledDriver(const StalledDriver&) = delete;
    StalledDriver& operator=(const StalledDriver&) = delete;

    const std::string& Address() const { return server_.Address(); }
    // Whether any request got its (empty) answer: only a client that waited
    // out the stall sees one.
    bool Answered() const { return answered_; }
    // How many requests reached it.
    int Requests() const { return requests_; }

private:
    std::atomic<bool> released_{false};
    std::atomic<bool> answered_{false};
    std::atomic<int> requests_{0};
    LoopbackServer server_;
};

}  // namespace velmo::test

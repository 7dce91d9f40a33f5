#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <string_view>

#include "tests/support/loopback_server.h"

namespace velmo::test {

// The replica site seen through a loopback relay on which a test switches
// faults on while a job runs: the site stops (its port refuses), answers
// slowly, or serves one of its pages without any of its content. Each
// connection carries one request, so a stop takes effect at the browser's
// next request.
class FaultySite {
public:
    explicit FaultySite(std::string replica_address);
    FaultySite(const FaultySite&) = delete;
    FaultySite& operator=(const FaultySite&) = delete;

    // "http://127.0.0.1:PORT/<scenario>", the game site address of a job.
    std::string GameSite(std::string_view scenario) const;

    void Stop() { server_.Stop(); }
    // Before every page (not its style sheet or script) is answered.
    void SetDelay(std::chrono::milliseconds delay);
    // The page ("signin", "home", "practice", ...: the path's part after the
    // site root) is served as an empty document.
    void BlankPage(std::string page);

private:
    void Relay(const httplib::Request& request, httplib::Response& response);

    std::string replica_address_;
    std::atomic<std::chrono::milliseconds::rep> delay_ms_{0};
    mutable std::mutex mutex_;
    std::string blank_page_;
    // Last, so that it stops before the rest goes.
    LoopbackServer server_;
};

}  // namespace velmo::test

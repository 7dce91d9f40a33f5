#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/loopback_server.h"

namespace velmo::test {

// One command passed on: "METHOD /path" and the driver's round trip.
struct DriverCommand {
    std::string text;
    std::chrono::steady_clock::duration took;
};

// The new-session requests a proxy passes on.
enum class SessionRequests {
    Any,
    // Only those in the standard's form: the others are refused as a driver
    // that speaks only the standard refuses them (HTTP 400, "invalid
    // argument") and noted as "POST /session refused".
    StandardOnly,
};

// Stands between a job and the fixture's chromedriver on a loopback port and
// notes the method and path of every command it passes on (never a body: the
// sign-in form's keys carry the password) with the time the driver took, so
// that a test can tell when the job ended its browser session and the
// benchmark where the job's time went.
class DriverProxy {
public:
    explicit DriverProxy(std::string driver_address, SessionRequests passed = SessionRequests::Any);
    // Lets go of the requests it holds.
    ~DriverProxy();
    DriverProxy(const DriverProxy&) = delete;
    DriverProxy& operator=(const DriverProxy&) = delete;

    // "127.0.0.1:PORT", to give the job as its driver address.
    const std::string& Address() const { return server_.Address(); }

    std::vector<std::string> Commands() const;
    std::vector<DriverCommand> TimedCommands() const;
    int SessionsCreated() const;
    int SessionsDeleted() const;

    // From now on passes nothing on and answers nothing, as a driver that
    // hangs: each request is held until the proxy goes.
    void StopAnswering();
    // The commands held since then, "METHOD /path".
    std::vector<std::string> Unanswered() const;

private:
    void Forward(const httplib::Request& request, httplib::Response& response);
    void Note(DriverCommand command);

    std::string driver_address_;
    SessionRequests passed_;
    mutable std::mutex mutex_;
    std::vector<DriverCommand> commands_;
    bool answering_ = true;
    bool going_ = false;
    std::condition_variable going_signal_;
    std::vector<std::string> unanswered_;
    // Last, so that it stops before the commands go.
    LoopbackServer server_;
};

}  // namespace velmo::test

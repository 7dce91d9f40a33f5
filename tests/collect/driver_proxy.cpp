/*
 * Stands between a job and the real driver, forwards each command and notes it with the time it
 * took. It can also refuse session requests that are not in the standard form, or hold requests
 * without an answer until it is destroyed. Handlers run on the server's threads while a test reads
 * the lists, so the mutex guards the shared state and readers get copies.
 */
#include "tests/collect/driver_proxy.h"

#include <algorithm>
#include <chrono>

#include <picojson.h>

namespace velmo::test {
namespace {

bool IsStandardSessionRequest(const std::string& body) {
    picojson::value request;
    // picojson::parse returns an error text, so an empty one means success. The object check must
    // come before contains, which needs an object.
    return picojson::parse(request, body).empty() && request.is<picojson::object>() && request.contains("capabilities");
}

}  // namespace

DriverProxy::DriverProxy(std::string driver_address, SessionRequests passed)
    : driver_address_(std::move(driver_address)),
      passed_(passed),
      // Without no-delay, small replies written in pieces wait for the peer's
      // delayed acknowledgement, and the proxy would slow the job down.
      server_([this](const httplib::Request& request, httplib::Response& response) { Forward(request, response); },
              {.keep_alive = true, .tcp_nodelay = true}) {}

// Members are destroyed after this body, so requests held in Forward are released before the
// server goes. Setting the flag under the mutex keeps a handler from missing the signal between
// its check and its wait.
DriverProxy::~DriverProxy() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        going_ = true;
    }
    going_signal_.notify_all();
}

void DriverProxy::StopAnswering() {
    std::lock_guard<std::mutex> lock(mutex_);
    answering_ = false;
}

std::vector<std::string> DriverProxy::Unanswered() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return unanswered_;
}

void DriverProxy::Forward(const httplib::Request& request, httplib::Response& response) {
    {
        // The lock ends with this block, so a slow command does not block other handlers or the
        // readers.
        std::unique_lock<std::mutex> lock(mutex_);
        if (!answering_) {
            unanswered_.push_back(request.method + " " + request.path);
            // A held request gets 503 only when the proxy goes; it is listed as unanswered and not
            // among the commands.
            going_signal_.wait(lock, [this] { return going_; });
            response.status = 503;
            return;
        }
    }
    if (passed_ == SessionRequests::StandardOnly && request.method == "POST" && request.path == "/session" &&
        !IsStandardSessionRequest(request.body)) {
        // The added word keeps this entry out of SessionsCreated, which compares the whole text.
        Note({"POST /session refused", std::chrono::steady_clock::duration::zero()});
        response.status = 400;
        response.set_content(
            R"({"value":{"error":"invalid argument","message":"invalid argument: 'capabilities' must be a )"
            R"(JSON object","stacktrace":""}})",
            "application/json; charset=utf-8");
        return;
    }
    httplib::Client driver("http://" + driver_address_);
    driver.set_read_timeout(120, 0);
    driver.set_tcp_nodelay(true);
    const auto start = std::chrono::steady_clock::now();
    httplib::Result reply = request.method == "GET" ? driver.Get(request.path)
                            : request.method == "DELETE"
                                ? driver.Delete(request.path)
                                : driver.Post(request.path, request.body, "application/json;charset=UTF-8");
    // Noted after the driver's reply, so the list is in order of completion, and a command that
    // got no reply is in it too.
    Note({request.method + " " + request.path, std::chrono::steady_clock::now() - start});
    if (!reply) {
        response.status = 502;
        return;
    }
    response.status = reply->status;
    response.set_content(reply->body, reply->get_header_value("Content-Type"));
}

void DriverProxy::Note(DriverCommand command) {
    std::lock_guard<std::mutex> lock(mutex_);
    commands_.push_back(std::move(command));
}

std::vector<std::string> DriverProxy::Commands() const {
    std::vector<std::string> texts;
    // TimedCommands takes the lock itself. Taking it here as well would lock the same mutex twice
    // on one thread.
    for (const DriverCommand& command : TimedCommands()) {
        texts.push_back(command.text);
    }
    return texts;
}

std::vector<DriverCommand> DriverProxy::TimedCommands() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return commands_;
}

int DriverProxy::SessionsCreated() const {
    const auto commands = Commands();
    return static_cast<int>(std::count(commands.begin(), commands.end(), "POST /session"));
}

int DriverProxy::SessionsDeleted() const {
    const auto commands = Commands();
    return static_cast<int>(std::count_if(commands.begin(), commands.end(), [](const std::string& command) {
        // "DELETE /session/" has 16 characters, so the search starts at the session id. "DELETE
        // /session/ab/cookie" has a slash at 18 and does not count, while "DELETE /session/ab"
        // does.
        return command.starts_with("DELETE /session/") && command.find('/', 16) == std::string::npos;
    }));
}

}  // namespace velmo::test

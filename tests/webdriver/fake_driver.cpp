/*
 * Answers HTTP requests from a table of scripted replies and keeps a record of them for the tests.
 * Tests write the tables and read the records while the server's handler uses them, so access to
 * both goes through one mutex.
 */
#include "tests/webdriver/fake_driver.h"

#include <stdexcept>

namespace velmo::test {

std::string RecordedRequest::Header(const std::string& name) const {
    const auto found = headers.find(name);
    // An absent header reads like an empty one; HasHeader tells them apart.
    return found == headers.end() ? std::string() : found->second;
}

FakeDriver::FakeDriver()
    : server_([this](const httplib::Request& request, httplib::Response& response) { Answer(request, response); }) {
    Script("POST", "/session", {200, R"({"sessionId":"s1","status":0,"value":{}})"});
}

void FakeDriver::Script(const std::string& method, const std::string& path, ScriptedReply reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    script_[method + " " + path] = std::move(reply);
}

void FakeDriver::ScriptNext(const std::string& method, const std::string& path, ScriptedReply reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    next_[method + " " + path].push_back(std::move(reply));
}

std::vector<RecordedRequest> FakeDriver::Requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

std::vector<RecordedRequest> FakeDriver::Requests(const std::string& method, const std::string& path) const {
    std::vector<RecordedRequest> matching;
    // Takes no lock here: Requests() locks for itself, and std::mutex must not be locked twice by
    // one thread. It returns a copy, so moving entries out leaves the record intact.
    for (RecordedRequest& request : Requests()) {
        if (request.method == method && request.path == path) {
            matching.push_back(std::move(request));
        }
    }
    return matching;
}

RecordedRequest FakeDriver::LastRequest() const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (requests_.empty()) {
        throw std::runtime_error("the fake driver received no request");
    }
    return requests_.back();
}

void FakeDriver::Answer(const httplib::Request& request, httplib::Response& response) {
    ScriptedReply reply;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back({request.method, request.path, request.body, request.headers});
        const std::string key = request.method + " " + request.path;
        const auto scripted = script_.find(key);
        if (scripted != script_.end()) {
            // Copied, so the scripted reply serves repeated requests; a queued one below takes
            // precedence and is used up.
            reply = scripted->second;
        }
        std::deque<ScriptedReply>& next = next_[key];
        if (!next.empty()) {
            reply = std::move(next.front());
            next.pop_front();
        }
    }
    response.status = reply.http_code;
    response.set_content(reply.body, "application/json; charset=utf-8");
}

std::string RefusingAddress() {
    // Taking a port and then closing it yields an address that refuses connections.
    FakeDriver stopped;
    stopped.Stop();
    return stopped.Address();
}

}  // namespace velmo::test

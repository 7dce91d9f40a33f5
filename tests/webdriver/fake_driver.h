#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <httplib.h>

#include "tests/support/loopback_server.h"

namespace velmo::test {

struct RecordedRequest {
    std::string method;
    std::string path;
    std::string body;
    httplib::Headers headers;

    bool HasHeader(const std::string& name) const { return headers.find(name) != headers.end(); }
    std::string Header(const std::string& name) const;
};

struct ScriptedReply {
    int http_code = 200;
    std::string body = R"({"status":0,"value":null})";
};

// A browser driver on an ephemeral loopback port that answers from a script
// and records every request. Unscripted requests get a successful null
// value; POST /session opens session "s1" until scripted otherwise.
class FakeDriver {
public:
    FakeDriver();
    FakeDriver(const FakeDriver&) = delete;
    FakeDriver& operator=(const FakeDriver&) = delete;

    // "127.0.0.1:PORT", the form the client takes.
    const std::string& Address() const { return server_.Address(); }

    void Script(const std::string& method, const std::string& path, ScriptedReply reply);
    // A reply for the next such request only; queued ones go in order, before
    // the scripted reply.
    void ScriptNext(const std::string& method, const std::string& path, ScriptedReply reply);
    std::vector<RecordedRequest> Requests() const;
    std::vector<RecordedRequest> Requests(const std::string& method, const std::string& path) const;
    RecordedRequest LastRequest() const;

    // Stops listening; the port is refused from then on.
    void Stop() { server_.Stop(); }

private:
    void Answer(const httplib::Request& request, httplib::Response& response);

    mutable std::mutex mutex_;
    std::map<std::string, ScriptedReply> script_;
    std::map<std::string, std::deque<ScriptedReply>> next_;
    std::vector<RecordedRequest> requests_;
    // Last, so that it stops before the script and records go.
    LoopbackServer server_;
};

// The address of a loopback port where nothing listens.
std::string RefusingAddress();

}  // namespace velmo::test

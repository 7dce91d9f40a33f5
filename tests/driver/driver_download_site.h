#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include <httplib.h>

#include "tests/support/loopback_server.h"

namespace velmo::test {

// A download site on an ephemeral 127.0.0.1 port whose paths a test sets up,
// served on its own threads until it stops. It counts the requests it got; a
// path it does not know answers 404.
class DriverDownloadSite {
public:
    DriverDownloadSite();
    DriverDownloadSite(const DriverDownloadSite&) = delete;
    DriverDownloadSite& operator=(const DriverDownloadSite&) = delete;
    ~DriverDownloadSite();

    // "http://127.0.0.1:PORT"
    const std::string& BaseUrl() const { return base_url_; }
    int Port() const { return std::stoi(server_.Address().substr(server_.Address().find(':') + 1)); }
    int Requests() const { return requests_; }

    // Answers `body` (text or any bytes) with `status`.
    void Serve(const std::string& path, std::string body, int status = 200);
    // Answers 302 to `location`.
    void Redirect(const std::string& path, const std::string& location);
    // Accepts the request and answers nothing until the site stops.
    void Stall(const std::string& path);
    // Announces a body of `length` bytes, then sends none of it until the site stops.
    void AnnounceLength(const std::string& path, std::uint64_t length);
    // Sends `chunks` chunks of `chunk_size` bytes 'x', `pause` apart, with no
    // length announced.
    void Stream(const std::string& path, std::size_t chunk_size, std::size_t chunks,
                std::chrono::milliseconds pause = {});

    // Releases stalled answers and stops listening; the port is refused from
    // then on.
    void Stop();

private:
    using Route = std::function<void(httplib::Response&)>;

    void Answer(const httplib::Request& request, httplib::Response& response);
    // Waits until the site stops or `pause` passes; true while it runs.
    bool Pause(std::chrono::milliseconds pause);
    void SetRoute(const std::string& path, Route route);

    std::atomic<int> requests_ = 0;
    std::mutex mutex_;
    std::condition_variable stopping_changed_;
    bool stopping_ = false;
    std::map<std::string, Route> routes_;
    // Last: it answers from the routes above as soon as it is made.
    LoopbackServer server_;
    std::string base_url_;
};

}  // namespace velmo::test

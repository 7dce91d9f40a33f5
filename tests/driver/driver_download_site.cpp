/*
 * Keeps a table of paths and the functions that answer them, and serves it from the loopback
 * server's threads. The set-up methods store a closure through SetRoute; Answer looks it up for
 * each request and runs it. Answers that stall or wait do so in Pause, which Stop cuts short.
 * mutex_ guards both the table and the stop flag.
 */
#include "tests/driver/driver_download_site.h"

#include <utility>

namespace velmo::test {

DriverDownloadSite::DriverDownloadSite()
    : server_([this](const httplib::Request& request, httplib::Response& response) { Answer(request, response); }),
      base_url_("http://" + server_.Address()) {}

DriverDownloadSite::~DriverDownloadSite() { Stop(); }

void DriverDownloadSite::Serve(const std::string& path, std::string body, int status) {
    // The closure owns the body and copies it into each response, so a path can be requested
    // repeatedly.
    SetRoute(path, [body = std::move(body), status](httplib::Response& response) {
        response.status = status;
        response.set_content(body, "application/octet-stream");
    });
}

void DriverDownloadSite::Redirect(const std::string& path, const std::string& location) {
    SetRoute(path, [location](httplib::Response& response) { response.set_redirect(location); });
}

void DriverDownloadSite::Stall(const std::string& path) {
    SetRoute(path, [this](httplib::Response&) { Pause(std::chrono::hours(1)); });
}

void DriverDownloadSite::AnnounceLength(const std::string& path, std::uint64_t length) {
    SetRoute(path, [this, length](httplib::Response& response) {
        response.set_content_provider(static_cast<std::size_t>(length), "application/octet-stream",
                                      [this](std::size_t, std::size_t, httplib::DataSink&) {
                                          Pause(std::chrono::hours(1));
                                          // Ends the transfer without a byte of the announced
                                          // length having been sent.
                                          return false;
                                      });
    });
}

void DriverDownloadSite::Stream(const std::string& path, std::size_t chunk_size, std::size_t chunks,
                                std::chrono::milliseconds pause) {
    SetRoute(path, [this, chunk_size, chunks, pause](httplib::Response& response) {
        response.set_chunked_content_provider(
            "application/octet-stream", [this, chunk_size, chunks, pause](std::size_t offset, httplib::DataSink& sink) {
                // offset counts the bytes sent so far: with 4 chunks of 10 bytes the stream is
                // finished at 40.
                if (offset == chunks * chunk_size) {
                    sink.done();
                    return true;
                }
                // The first chunk goes out at once; a later one waits first, and is given up if
                // the site stops meanwhile.
                if (offset > 0 && !Pause(pause)) {
                    return false;
                }
                const std::string chunk(chunk_size, 'x');
                return sink.write(chunk.data(), chunk.size());
            });
    });
}

void DriverDownloadSite::Stop() {
    {
        // The flag is set under the lock, so a waiter cannot test it, miss the notification and
        // then sleep on.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // Stalled answers end first, so that the server's threads can be joined.
    stopping_changed_.notify_all();
    server_.Stop();
}

void DriverDownloadSite::Answer(const httplib::Request& request, httplib::Response& response) {
    // Counted before the lookup, so requests that stall or end in 404 are included.
    ++requests_;
    Route route;
    {
        std::lock_guard lock(mutex_);
        const auto found = routes_.find(request.path);
        if (found != routes_.end()) {
            // Copied so that it can run after the lock is released: a route may call Pause, which
            // takes the same mutex and would deadlock.
            route = found->second;
        }
    }
    if (route) {
        route(response);
    } else {
        response.status = 404;
    }
}

bool DriverDownloadSite::Pause(std::chrono::milliseconds pause) {
    std::unique_lock lock(mutex_);
    // wait_for returns the condition's value, true once the site is stopping, hence the negation.
    // After Stop it returns false at once.
    return !stopping_changed_.wait_for(lock, pause, [this] { return stopping_; });
}

void DriverDownloadSite::SetRoute(const std::string& path, Route route) {
    std::lock_guard lock(mutex_);
    // Setting a path again replaces its earlier answer.
    routes_[path] = std::move(route);
}

}  // namespace velmo::test

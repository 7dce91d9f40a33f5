/*
 * Stands between the browser and the replica site and forwards requests one by one, after applying
 * the faults that a test has switched on. Relay runs for a request on the loopback server: it
 * waits out the delay, answers a blanked page itself, and otherwise asks the replica and copies
 * its answer back. SetDelay and BlankPage may be called while requests are being answered, so the
 * delay is atomic and the page name is guarded by the mutex.
 */
#include "tests/faults/faulty_site.h"

#include <thread>

namespace velmo::test {
namespace {

constexpr const char* kEmptyDocument = "<!doctype html><html><head><title>Empty</title></head><body></body></html>";

// "/<root>/<page>/..." gives the page; the replica's own files are below
// "/static/".
std::string PageOf(const std::string& path) {
    // The search starts at 1 to pass the leading slash. For "/complete/practice/x", root_end is 9
    // and page_end is 18, so the result is the 8 characters from 10, "practice".
    const std::size_t root_end = path.find('/', 1);
    if (root_end == std::string::npos) {
        return {};
    }
    const std::size_t page_end = path.find('/', root_end + 1);
    return path.substr(root_end + 1, page_end == std::string::npos ? std::string::npos : page_end - root_end - 1);
}

}  // namespace

FaultySite::FaultySite(std::string replica_address)
    : replica_address_(std::move(replica_address)),
      server_([this](const httplib::Request& request, httplib::Response& response) { Relay(request, response); }) {}

std::string FaultySite::GameSite(std::string_view scenario) const {
    return "http://" + server_.Address() + "/" + std::string(scenario);
}

void FaultySite::Relay(const httplib::Request& request, httplib::Response& response) {
    const bool is_page = !request.path.starts_with("/static/");
    if (is_page) {
        std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms_.load()));
    }
    {
        std::lock_guard lock(mutex_);
        // An empty name means that no page is blanked. Without that check, a path for which PageOf
        // gives an empty string, such as "/complete", would be blanked too. The lock ends before
        // the replica is asked, so a slow answer does not hold up BlankPage.
        if (is_page && !blank_page_.empty() && PageOf(request.path) == blank_page_) {
            response.set_content(kEmptyDocument, "text/html; charset=utf-8");
            return;
        }
    }
    httplib::Client replica("http://" + replica_address_);
    const httplib::Result reply =
        request.method == "POST" ? replica.Post(request.path, request.body, request.get_header_value("Content-Type"))
                                 : replica.Get(request.path);
    // A replica that gives no answer becomes a 502, so the browser still gets a complete response.
    if (!reply) {
        response.status = 502;
        return;
    }
    response.status = reply->status;
    for (const char* header : {"Location", "Cache-Control"}) {
        if (reply->has_header(header)) {
            response.set_header(header, reply->get_header_value(header));
        }
    }
    response.set_content(reply->body, reply->get_header_value("Content-Type"));
}

void FaultySite::SetDelay(std::chrono::milliseconds delay) { delay_ms_ = delay.count(); }

void FaultySite::BlankPage(std::string page) {
    std::lock_guard lock(mutex_);
    blank_page_ = std::move(page);
}

}  // namespace velmo::test

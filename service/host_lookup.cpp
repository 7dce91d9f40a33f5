#include "service/host_lookup.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace velmo::service {
namespace {

std::atomic<Resolver> resolver{&net::ResolveIpv4};

}  // namespace

Resolver ReplaceResolver(Resolver replacement) {
    return resolver.exchange(replacement ? replacement : &net::ResolveIpv4);
}

// Shared with the lookup's thread, which may outlive the request.
struct HostLookup::Answer {
    std::mutex mutex;
    std::condition_variable given;
    bool done = false;
    std::optional<net::Ipv4Address> address;
};

HostLookup::HostLookup(std::string host) : host_(std::move(host)), dotted_(net::ParseDottedIpv4(host_)) {
    if (dotted_) {
        return;
    }
    answer_ = std::make_shared<Answer>();
    std::thread([answer = answer_, host = host_, resolve = resolver.load()] {
        std::optional<net::Ipv4Address> address;
        try {
            address = resolve(host);
        } catch (...) {
            // Nothing leaves the thread: a failed lookup gives no address.
        }
        const std::lock_guard lock(answer->mutex);
        answer->address = address;
        answer->done = true;
        answer->given.notify_all();
    }).detach();
}

std::optional<net::Ipv4Address> HostLookup::Address(std::chrono::milliseconds limit) const {
    if (!answer_) {
        return dotted_;
    }
    std::unique_lock lock(answer_->mutex);
    answer_->given.wait_for(lock, limit, [this] { return answer_->done; });
    return answer_->address;
}

}  // namespace velmo::service

#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "net/socket.h"

namespace velmo::service {

// The service host's address for one request, looked up once and shared by
// the HTTPS attempt and the plain exchange. The lookup runs on a thread of
// its own from the start, so that each waits for it no longer than its own
// limit; one that outlasts them is left to end by itself.
class HostLookup {
public:
    // A dotted IPv4 host is its own address and is not looked up.
    explicit HostLookup(std::string host);
    HostLookup(const HostLookup&) = delete;
    HostLookup& operator=(const HostLookup&) = delete;

    const std::string& host() const { return host_; }

    // The host's first IPv4 address, waiting at most the limit for it;
    // nothing when it has none or the lookup has not answered in time.
    std::optional<net::Ipv4Address> Address(std::chrono::milliseconds limit) const;

private:
    struct Answer;

    std::string host_;
    std::optional<net::Ipv4Address> dotted_;
    std::shared_ptr<Answer> answer_;
};

// What a lookup asks: net::ResolveIpv4, unless a test has put a stand-in
// there to count the lookups or to hold one that never answers.
using Resolver = std::optional<net::Ipv4Address> (*)(const std::string& host);
// Puts `resolver` in place, or net::ResolveIpv4 for nullptr; the answer is
// the one it replaces.
Resolver ReplaceResolver(Resolver resolver);

}  // namespace velmo::service

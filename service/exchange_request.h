#pragma once

#include <string>
#include <string_view>

#include "service/host_lookup.h"
#include "service/service_connection.h"
#include "service/service_endpoint.h"

namespace velmo::service {

// How a request reaches the service: plain HTTP on its port, or over TLS on
// its HTTPS port.
enum class Channel { kPlain, kTls };

// What one exchange came to.
struct Exchanged {
    // Whether a connection (over TLS, a verified one) was handed the request;
    // some of it may have gone out even when sending failed.
    bool sent = false;
    // The reply as received: empty when no byte came back.
    std::string reply;
    // Whether the reply ended as its service sent it (ServiceConnection::ReplyWhole).
    bool whole = false;
};

// Sends "GET /<script>?<query>" with only the Host and Content-Length headers
// on a new connection to the looked-up host, and reads the reply. Over TLS
// the bytes and the reading are the same; only the connect has the HTTPS
// attempt's own limit. The query goes out unchanged; it carries the
// player's password, so it is never logged.
Exchanged ExchangeRequest(const ServiceEndpoint& service, const HostLookup& lookup, std::string_view script,
                          std::string_view query, const ServiceLimits& limits, Channel channel = Channel::kPlain);

}  // namespace velmo::service

#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "service/service_connection.h"
#include "service/service_endpoint.h"

namespace velmo::service {

// How a request reaches the service: plain HTTP on its port, or over TLS on
// its HTTPS port.
enum class Channel { kPlain, kTls };

// Sends "GET /<script>?<query>" with only the Host and Content-Length headers
// on a new connection and reads the reply. Returns the reply (status line,
// headers and body as received), or nothing when the service could not be
// reached, the request not sent or no reply byte arrived. Over TLS the bytes
// and the reading are the same; only the connect has the HTTPS attempt's
// own limit. The query goes out unchanged; it carries the player's
// password, so it is never logged.
std::optional<std::string> ExchangeRequest(const ServiceEndpoint& service, std::string_view script,
                                           std::string_view query, const ServiceLimits& limits,
                                           Channel channel = Channel::kPlain);

}  // namespace velmo::service

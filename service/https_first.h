#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "service/service_endpoint.h"

namespace velmo::service {

// Whether a reply is the service's own, such as one holding a phrase the
// request knows.
using ReplyCounts = std::function<bool(std::string_view reply_text)>;

// Exchanges the request HTTPS first, as browsers do. A reply over TLS that
// counts is the one returned, and its host is remembered as speaking HTTPS.
// A remembered host is only ever reached over TLS: whatever that gives is
// returned, and nothing goes out in plain HTTP. For any other host, a TLS
// attempt that fails in any way (nothing listening, a refused certificate,
// a failed handshake, a time-out, a reply that does not count) is followed
// by the plain exchange, and nothing is remembered. With no HTTPS
// port only the plain exchange runs.
std::optional<std::string> ExchangeHttpsFirst(const ServiceEndpoint& service, std::string_view script,
                                              std::string_view query, const ServiceLimits& limits,
                                              const ReplyCounts& counts);

}  // namespace velmo::service

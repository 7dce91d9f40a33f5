#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "service/service_endpoint.h"

namespace velmo::service {

// Whether a reply holds a phrase the request knows.
using ReplyCounts = std::function<bool(std::string_view reply_text)>;

// Exchanges the request HTTPS first, as browsers do, and returns the reply
// that decides, or nothing for no connection. With no HTTPS port only the
// plain exchange runs.
//
// A reply over verified TLS is the service's when it is whole, its status
// line says success (2xx) and it holds a known phrase: it decides, and its
// host is remembered as speaking HTTPS. A whole reply that is not the
// service's is another site's (a page not found, a redirect, a main
// website): a host never remembered then gets the plain exchange, and a
// remembered one no connection.
//
// Once a verified connection has been handed the request, the request never
// goes out again but for another site's reply: a reply cut short by the time
// limit or the connection is returned as it came, to be searched as plain
// replies are, and with no byte at all there is no connection.
//
// Before the request went out (nothing listening, a refused certificate, a
// failed handshake, the attempt's connect limit), a host never remembered
// silently gets the plain exchange, and nothing is remembered; a remembered
// host is only ever reached over TLS, and gets no connection.
std::optional<std::string> ExchangeHttpsFirst(const ServiceEndpoint& service, std::string_view script,
                                              std::string_view query, const ServiceLimits& limits,
                                              const ReplyCounts& counts);

}  // namespace velmo::service

#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "service/outcome.h"
#include "service/service_endpoint.h"

namespace velmo::service {

struct PhraseOutcome {
    std::string_view phrase;
    Outcome outcome;
};

// How a request reads its reply.
struct ReplyOutcomes {
    Outcome no_connection;
    Outcome no_phrase;
    // Searched exact and case-sensitive, in order: the last phrase that the
    // reply holds decides, wherever it stands in the reply.
    std::span<const PhraseOutcome> phrases;
};

// Builds the query, sends it to the script HTTPS first (https_first.h), a
// reply counting as the service's when it holds one of the phrases, and
// turns the reply into an outcome. Any failure on the way, from building the
// query to reading the reply, is no connection; nothing else is retried.
Outcome ExchangeForOutcome(const ServiceEndpoint& service, std::string_view script,
                           const std::function<std::string()>& build_query, const ServiceLimits& limits,
                           const ReplyOutcomes& outcomes);

}  // namespace velmo::service

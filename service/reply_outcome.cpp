#include "service/reply_outcome.h"

#include <optional>

#include "service/exchange_request.h"

namespace velmo::service {
namespace {

Outcome OutcomeOfReply(std::string_view reply, const ReplyOutcomes& outcomes) {
    Outcome outcome = outcomes.no_phrase;
    for (const PhraseOutcome& known : outcomes.phrases) {
        if (reply.find(known.phrase) != std::string_view::npos) {
            outcome = known.outcome;
        }
    }
    return outcome;
}

}  // namespace

Outcome ExchangeForOutcome(const ServiceEndpoint& service, std::string_view script,
                           const std::function<std::string()>& build_query, const ServiceLimits& limits,
                           const ReplyOutcomes& outcomes) {
    try {
        const std::optional<std::string> reply = ExchangeRequest(service, script, build_query(), limits);
        return reply ? OutcomeOfReply(ReplyText(*reply), outcomes) : outcomes.no_connection;
    } catch (...) {
        return outcomes.no_connection;
    }
}

}  // namespace velmo::service

#include "service/reply_outcome.h"

#include <algorithm>
#include <optional>

#include "service/https_first.h"
#include "service/service_connection.h"

namespace velmo::service {
namespace {

bool HoldsAPhrase(std::string_view reply, const ReplyOutcomes& outcomes) {
    return std::any_of(outcomes.phrases.begin(), outcomes.phrases.end(),
                       [&](const PhraseOutcome& known) { return reply.find(known.phrase) != std::string_view::npos; });
}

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
        const std::optional<std::string> reply =
            ExchangeHttpsFirst(service, script, build_query(), limits,
                               [&](std::string_view text) { return HoldsAPhrase(text, outcomes); });
        return reply ? OutcomeOfReply(ReplyText(*reply), outcomes) : outcomes.no_connection;
    } catch (...) {
        return outcomes.no_connection;
    }
}

}  // namespace velmo::service

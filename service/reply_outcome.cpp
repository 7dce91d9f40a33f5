#include "service/reply_outcome.h"

#include <optional>

#include "service/https_first.h"
#include "service/service_connection.h"

namespace velmo::service {
namespace {

// The last of the phrases that the reply holds, which decides; null for none.
const PhraseOutcome* DecidingPhrase(std::string_view reply, const ReplyOutcomes& outcomes) {
    const PhraseOutcome* deciding = nullptr;
    for (const PhraseOutcome& known : outcomes.phrases) {
        if (reply.find(known.phrase) != std::string_view::npos) {
            deciding = &known;
        }
    }
    return deciding;
}

Outcome OutcomeOfReply(std::string_view reply, const ReplyOutcomes& outcomes) {
    const PhraseOutcome* deciding = DecidingPhrase(reply, outcomes);
    return deciding != nullptr ? deciding->outcome : outcomes.no_phrase;
}

}  // namespace

Outcome ExchangeForOutcome(const ServiceEndpoint& service, std::string_view script,
                           const std::function<std::string()>& build_query, const ServiceLimits& limits,
                           const ReplyOutcomes& outcomes) {
    try {
        const std::optional<std::string> reply =
            ExchangeHttpsFirst(service, script, build_query(), limits,
                               [&](std::string_view text) { return DecidingPhrase(text, outcomes) != nullptr; });
        return reply ? OutcomeOfReply(ReplyText(*reply), outcomes) : outcomes.no_connection;
    } catch (...) {
        return outcomes.no_connection;
    }
}

}  // namespace velmo::service

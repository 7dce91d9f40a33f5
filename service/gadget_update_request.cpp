#include "service/gadget_update_request.h"

#include <optional>
#include <string>
#include <string_view>

#include "service/exchange_request.h"
#include "service/gadget_update_query.h"

namespace velmo {
namespace {

constexpr std::string_view kScript = "gadgetsupdate.php";

// Later phrases win over earlier ones.
Outcome OutcomeOfReply(std::string_view reply) {
    Outcome outcome = reply.find("Success") != std::string_view::npos ? gadget_update_outcome::kSuccess
                                                                       : gadget_update_outcome::kOtherReply;
    const struct {
        std::string_view phrase;
        Outcome outcome;
    } refusals[] = {
        {"Invalid version", gadget_update_outcome::kOutdatedClient},
        {"Invalid username/password", gadget_update_outcome::kWrongGamePassword},
        {"Invalid data format", gadget_update_outcome::kBadData},
        {"The race already exists in database", gadget_update_outcome::kRaceAlreadyStored},
    };
    for (const auto& refusal : refusals) {
        if (reply.find(refusal.phrase) != std::string_view::npos) outcome = refusal.outcome;
    }
    return outcome;
}

std::string_view MessageFor(Outcome outcome) {
    using namespace gadget_update_outcome;
    if (outcome == kSuccess) return "Gadgets update completed.";
    if (outcome == kNoConnection) return "Unable to establish a connection. Check your internet connection.";
    if (outcome == kOutdatedClient) {
        return "You are using an outdated version. Download the latest version of Velmo Analyzer.";
    }
    if (outcome == kWrongGamePassword) {
        return "Passwords do not match. If you have changed your Velmo password, click on the 'Signup' button to "
               "update your password.";
    }
    if (outcome == kBadData) return "Invalid request format.";
    if (outcome == kRaceAlreadyStored) return "The race already exists in database.";
    return "An error occurred.";
}

Outcome Exchange(const GadgetRecord& record, const ServiceEndpoint& service) {
    try {
        const std::string query = GadgetUpdateQuery(record, CurrentLocalDayAndHour());
        const std::optional<std::string> reply =
            ExchangeRequest(service, kScript, query, service.limits.value_or(kGadgetUpdateLimits));
        return reply ? OutcomeOfReply(ReplyText(*reply)) : gadget_update_outcome::kNoConnection;
    } catch (...) {
        return gadget_update_outcome::kNoConnection;
    }
}

}  // namespace

Outcome SendGadgetUpdate(std::unique_ptr<GadgetRecord> record, ResultText& result, const ServiceEndpoint& service) {
    const Outcome outcome = record ? Exchange(*record, service) : gadget_update_outcome::kOtherReply;
    result.Write(MessageFor(outcome));
    return outcome;
}

}  // namespace velmo

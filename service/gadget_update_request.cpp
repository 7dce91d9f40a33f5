#include "service/gadget_update_request.h"

#include <string_view>

#include "service/gadget_update_query.h"
#include "service/reply_outcome.h"

namespace velmo::service {
namespace {

using namespace gadget_update_outcome;
using records::GadgetRecord;
using records::ResultText;

constexpr PhraseOutcome kPhrases[] = {
    {"Success", kSuccess},
    {"Invalid version", kOutdatedClient},
    {"Invalid username/password", kWrongGamePassword},
    {"Invalid data format", kBadData},
    {"The race already exists in database", kRaceAlreadyStored},
};

std::string_view MessageFor(Outcome outcome) {
    if (outcome == kSuccess) {
        return kGadgetUpdateCompleted;
    }
    if (outcome == kNoConnection) {
        return "Unable to establish a connection. Check your internet connection.";
    }
    if (outcome == kOutdatedClient) {
        return "You are using an outdated version. Download the latest version of Velmo Analyzer.";
    }
    if (outcome == kWrongGamePassword) {
        return "Passwords do not match. If you have changed your Velmo password, click on the 'Signup' button to "
               "update your password.";
    }
    if (outcome == kBadData) {
        return "Invalid request format.";
    }
    if (outcome == kRaceAlreadyStored) {
        return "The race already exists in database.";
    }
    return "An error occurred.";
}

}  // namespace

Outcome SendGadgetUpdate(std::unique_ptr<GadgetRecord> record, ResultText& result, const ServiceEndpoint& service,
                         LocalDayAndHour now) {
    const Outcome outcome =
        record ? ExchangeForOutcome(
                     service, "gadgetsupdate.php", [&] { return GadgetUpdateQuery(*record, now); },
                     service.limits.value_or(kGadgetUpdateLimits), ReplyOutcomes{kNoConnection, kOtherReply, kPhrases})
               : kOtherReply;
    result.Write(MessageFor(outcome));
    return outcome;
}

}  // namespace velmo::service

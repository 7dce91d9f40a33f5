#pragma once

#include <chrono>
#include <memory>
#include <string_view>

#include "records/gadget_record.h"
#include "records/result_text.h"
#include "service/local_clock.h"
#include "service/outcome.h"
#include "service/service_endpoint.h"

namespace velmo::service {

namespace gadget_update_outcome {
inline constexpr Outcome kSuccess = Outcome::Success(0, 0);
inline constexpr Outcome kOtherReply = Outcome::Failure(1, 0);
inline constexpr Outcome kNoConnection = Outcome::Failure(2, 16);
inline constexpr Outcome kOutdatedClient = Outcome::Failure(6, 40);
inline constexpr Outcome kWrongGamePassword = Outcome::Failure(6, 41);
inline constexpr Outcome kBadData = Outcome::Failure(6, 42);
inline constexpr Outcome kRaceAlreadyStored = Outcome::Failure(6, 43);
}  // namespace gadget_update_outcome

// The message of an upload the service took.
inline constexpr std::string_view kGadgetUpdateCompleted = "Gadgets update completed.";

// The gadget update's waits, unless the endpoint sets its own.
inline constexpr ServiceLimits kGadgetUpdateLimits{std::chrono::seconds(15), std::chrono::milliseconds(3000),
                                                   std::chrono::milliseconds(15)};

// Uploads the gadget record, stamped with the local day and hour `now`, to
// the analyzer service, writes the message for the outcome into the result
// and releases the record. A null record gives "An error occurred." and the
// other-reply outcome.
Outcome SendGadgetUpdate(std::unique_ptr<records::GadgetRecord> record, records::ResultText& result,
                         const ServiceEndpoint& service, LocalDayAndHour now);

}  // namespace velmo::service

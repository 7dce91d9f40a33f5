#pragma once

#include <chrono>
#include <memory>

#include "records/result_text.h"
#include "records/signup_record.h"
#include "service/outcome.h"
#include "service/service_endpoint.h"

namespace velmo::service {

namespace signup_outcome {
inline constexpr Outcome kOtherReply = Outcome::Failure(0, 0);
inline constexpr Outcome kNoRecord = Outcome::Failure(1, 0);
inline constexpr Outcome kNoConnection = Outcome::Failure(2, 16);
inline constexpr Outcome kInvalidVersion = Outcome::Failure(6, 40);
inline constexpr Outcome kAccountCreated = Outcome::Success(7, 100);
inline constexpr Outcome kPasswordChangeRequested = Outcome::Success(7, 101);
inline constexpr Outcome kAlreadyActivated = Outcome::Success(7, 60);
}  // namespace signup_outcome

// The sign-up's waits, unless the endpoint sets its own.
inline constexpr ServiceLimits kSignUpLimits{std::chrono::seconds(30), std::chrono::milliseconds(3000),
                                             std::chrono::milliseconds(30)};

// Asks the analyzer service to create the player's account (or to confirm a
// changed password), writes the message for the outcome into the result and
// releases the record. A null record gives "An error occurred.".
Outcome SendSignUp(std::unique_ptr<records::SignUpRecord> record, records::ResultText& result,
                   const ServiceEndpoint& service);

}  // namespace velmo::service

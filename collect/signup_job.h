#pragma once

#include <memory>
#include <optional>

#include "collect/job_settings.h"
#include "collect/job_steps.h"
#include "records/result_text.h"
#include "records/signup_record.h"
#include "service/outcome.h"

namespace velmo::collect {

inline constexpr std::string_view kNameMessage = "ERROR: Could not find or load... <Name>.";
inline constexpr std::string_view kNationMessage = "ERROR: Could not find or load... <Nation>.";
inline constexpr std::string_view kEmailMessage = "ERROR: Could not find or load... <Email>.";

// Reads the player's profile from the game site and asks the analyzer
// service to create the player's account. Returns the request's outcome, or
// nothing when the job ended before it; the result text holds the message
// to show.
std::optional<service::Outcome> SignUpJob(std::unique_ptr<records::SignUpRecord> record, records::ResultText& result,
                                          const JobSettings& settings);

}  // namespace velmo::collect

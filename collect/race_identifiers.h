#pragma once

#include <cstdint>
#include <string_view>

#include "records/gadget_record.h"

namespace webdriver {
class Session;
}

namespace velmo::collect {

// Bodies of the steps that read the page the game site shows right after
// signing in. Each throws when the page does not show what it needs; values
// stored before that stay in the record.

inline constexpr std::string_view kNextRaceMessage = "ERROR: Could not find or load... <Season><Race>.";
inline constexpr std::string_view kManagerIdMessage = "ERROR: Could not find or load... <Manager ID>.";
inline constexpr std::string_view kStaffIdsMessage = "ERROR: Could not find or load... <Driver ID>.";
inline constexpr std::string_view kDivisionMessage = "ERROR: Could not find or load... <Division><Group>.";

// Requires the next-race counter to show a season and a race number.
void CheckNextRace(const webdriver::Session& session);

// The manager number from the profile link; both jobs need it.
std::int32_t ReadManagerId(const webdriver::Session& session);

// The driver and technical director IDs from the staff section's links; the
// technical director ID is 0 when the second link is no technical director's.
void ReadStaffIds(const webdriver::Session& session, records::GadgetRecord& record);

void ReadDivisionAndGroup(const webdriver::Session& session, records::GadgetRecord& record);

}  // namespace velmo::collect

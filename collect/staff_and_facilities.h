#pragma once

#include <string_view>

#include "records/gadget_record.h"

namespace webdriver {
class Session;
}

namespace velmo::collect {

inline constexpr std::string_view kStaffMessage = "ERROR: Could not find or load... <Staff>.";
inline constexpr std::string_view kFacilitiesMessage = "ERROR: Could not find or load... <Facilities>.";

// On the staff page: the first seven attribute values, then the two salaries
// of the salary table's third row. Values are stored as soon as they are read.
void ReadStaff(const webdriver::Session& session, records::GadgetRecord& record);

// On the facilities page: the levels of the first seven facilities.
void ReadFacilities(const webdriver::Session& session, records::GadgetRecord& record);

// An amount shown with full stops between its digit groups ("$1.250.000"),
// in millions. The number starts at the text's first digit and ends at the
// first byte that is neither a digit nor a full stop. Throws StepFailure when
// the text has no digit.
double ReadSalaryMillions(std::string_view text);

}  // namespace velmo::collect

#pragma once

#include <string_view>

#include "records/gadget_record.h"

namespace webdriver {
class Session;
}

namespace velmo::collect {

inline constexpr std::string_view kTechnicalDirectorSkillsViewMessage = "ERROR: Unable to load the 'TD Skills' page.";
inline constexpr std::string_view kTechnicalDirectorSkillsMessage = "ERROR: Could not find or load... <TD Skills>.";

// On the technical director page's skills view: rows 1 to 8 and row 10 of the
// skills table, each stored as soon as it is read.
void ReadTechnicalDirectorSkills(const webdriver::Session& session, records::GadgetRecord& record);

}  // namespace velmo::collect

#pragma once

#include <string_view>

#include "records/gadget_record.h"

namespace webdriver {
class Session;
}

namespace velmo::collect {

inline constexpr std::string_view kTyreSupplierMessage = "ERROR: Could not find or load... <Tyre Supplier>.";
inline constexpr std::string_view kDriverSkillsViewMessage = "ERROR: Unable to load the 'Driver Skills' page.";
inline constexpr std::string_view kDriverSkillsMessage = "ERROR: Could not find or load... <Driver Skills>.";
inline constexpr std::string_view kSkillsSegment = "skills";

// On the profile page: the supplier named in the tyre icon's style. A style
// that names none of them leaves the field as it was.
void ReadTyreSupplier(const webdriver::Session& session, records::GadgetRecord& record);

// On the driver page's skills view: each skill is stored as soon as its row
// has been read.
void ReadDriverSkills(const webdriver::Session& session, records::GadgetRecord& record);

}  // namespace velmo::collect

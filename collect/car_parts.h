#pragma once

#include <string_view>

#include "records/gadget_record.h"

namespace webdriver {
class Session;
}

namespace velmo::collect {

inline constexpr std::string_view kCarPartsMessage = "ERROR: Could not find or load... <Car Parts>.";

// On the car page: the three centred figures, then each part's level and
// wear as its row is read; the two averages only once all eleven rows were.
void ReadCarParts(const webdriver::Session& session, records::GadgetRecord& record);

}  // namespace velmo::collect

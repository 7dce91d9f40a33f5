#pragma once

#include <string>

#include "records/gadget_record.h"
#include "service/local_clock.h"

namespace velmo::service {

// The gadget update's query: a0=28 and a1 to a80, every field of the record
// with the day and hour of `now` as a6 and a7.
std::string GadgetUpdateQuery(const records::GadgetRecord& record, LocalDayAndHour now);

}  // namespace velmo::service

#pragma once

#include <ostream>

#include "records/gadget_record.h"

namespace velmo::cli {

// One "name: value" line per field of the record, in record order. The
// password is never printed.
void PrintGadgetRecord(const records::GadgetRecord& record, std::ostream& out);

}  // namespace velmo::cli

#pragma once

#include <cstdint>
#include <memory>

#include "collect/job_progress.h"
#include "collect/job_settings.h"
#include "collect/job_steps.h"
#include "records/gadget_record.h"
#include "records/result_text.h"

namespace velmo::collect {

// Status of a job that ended before its upload.
inline constexpr std::uint32_t kJobEndedEarly = 1;

// Signs in and reads the team's pages into the record. The browser session
// has ended when it returns. False when the job had to end early: the result
// text then says why.
bool CollectGadgets(records::GadgetRecord& record, const JobSettings& settings, records::ResultText& result,
                    JobProgress& progress);

// The main job: collects the record and uploads it to the analyzer service.
// Returns the upload's outcome code, or kJobEndedEarly; the result text holds
// the message to show.
std::uint32_t GadgetJob(std::unique_ptr<records::GadgetRecord> record, records::ResultText& result,
                        const JobSettings& settings);

}  // namespace velmo::collect

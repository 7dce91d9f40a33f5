#pragma once

#include "app/job_runner.h"
#include "collect/job_settings.h"

namespace velmo::app {

// The real jobs with the product's settings: this build's game site and
// analyzer service, the real pauses, and the driver each run is given.
JobFunctions ProductJobFunctions();

// The real jobs with `settings`, but for the driver's address and the
// browser, which each run is given.
JobFunctions JobFunctionsWith(collect::JobSettings settings);

}  // namespace velmo::app

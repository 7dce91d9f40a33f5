#pragma once

#include "app/job_runner.h"
#include "collect/job_settings.h"

namespace velmo::app {

// The real jobs with the product's settings: the driver on localhost:9515,
// this build's game site and analyzer service, the real pauses.
JobFunctions ProductJobFunctions();

JobFunctions JobFunctionsWith(collect::JobSettings settings);

}  // namespace velmo::app

#pragma once

#include "app/job_runner.h"

namespace velmo::app {

// The real jobs with the product's settings: the driver on localhost:9515,
// this build's game site and analyzer service, the real pauses.
JobFunctions ProductJobFunctions();

}  // namespace velmo::app

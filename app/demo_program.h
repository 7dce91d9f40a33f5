#pragma once

#include <windows.h>

#include "collect/job_settings.h"

namespace velmo::app {

// The program as the demo and the end-to-end tests run it: everything as
// built for users, but the jobs reach the local replica of the game site and
// the stand-in analyzer service on their fixed demo ports, paced as given,
// and a driver that does not match Chrome is looked for on the local HTTPS
// site that stands in for Chrome for Testing on its own demo port.
int DemoProgramMain(HINSTANCE instance, const collect::Pacing& pacing) noexcept;

}  // namespace velmo::app

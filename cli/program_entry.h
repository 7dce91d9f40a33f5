#pragma once

#include "collect/job_settings.h"

namespace velmo::cli {

// The runner as a program: its arguments, standard streams and terminal,
// with the base settings under the options; gives the exit status.
int RunCliProgram(int argc, char** argv, collect::JobSettings base = collect::ProductJobSettings());

}  // namespace velmo::cli

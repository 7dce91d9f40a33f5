#include "build_settings.h"
#include "cli/program_entry.h"
#include "win/running_program_mutex.h"

int main(int argc, char** argv) {
    // Held until the process ends: an install must not replace the runner
    // while it waits at its password prompt or runs a job.
    const velmo::win::RunningProgramMutex running(velmo::build::kRunningNamespace, velmo::build::kRunningMutex);
    return velmo::cli::RunCliProgram(argc, argv);
}

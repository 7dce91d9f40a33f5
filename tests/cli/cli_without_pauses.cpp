#include <chrono>
#include <utility>

#include "cli/program_entry.h"

// The runner as its program runs it, but without the jobs' pauses, so that a
// dry run against a fake driver ends at once.
int main(int argc, char** argv) {
    velmo::collect::JobSettings settings = velmo::collect::ProductJobSettings();
    settings.sleep = [](std::chrono::milliseconds) {};
    return velmo::cli::RunCliProgram(argc, argv, std::move(settings));
}

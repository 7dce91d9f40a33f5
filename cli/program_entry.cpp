#include "cli/program_entry.h"

#include <iostream>
#include <utility>

#include "cli/cli_runner.h"
#include "cli/console_output.h"
#include "cli/password_input.h"
#include "cli/program_arguments.h"

namespace velmo::cli {

int RunCliProgram(int argc, char** argv, collect::JobSettings base) {
    return RunCli(ProgramArguments(argc, argv),
                  Console{std::cin, StandardOutput(), StandardError(), StandardInputIsTerminal()}, std::move(base));
}

}  // namespace velmo::cli

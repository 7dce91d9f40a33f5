#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "cli/password_input.h"
#include "cli/program_arguments.h"

int main(int argc, char** argv) {
    return velmo::cli::RunCli(
        velmo::cli::ProgramArguments(argc, argv),
        velmo::cli::Console{std::cin, std::cout, std::cerr, velmo::cli::StandardInputIsTerminal()});
}

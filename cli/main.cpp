#include <iostream>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "cli/password_input.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return velmo::cli::RunCli(
        args, velmo::cli::Console{std::cin, std::cout, std::cerr, velmo::cli::StandardInputIsTerminal()});
}

#include "cli/program_arguments.h"

namespace velmo::cli {

std::vector<std::string> ProgramArguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

}  // namespace velmo::cli

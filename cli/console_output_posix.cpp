#include <iostream>

#include "cli/console_output.h"

namespace velmo::cli {

std::ostream& StandardOutput() { return std::cout; }

std::ostream& StandardError() { return std::cerr; }

}  // namespace velmo::cli

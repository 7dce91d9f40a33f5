#pragma once

#include <string>
#include <vector>

namespace velmo::cli {

// The arguments after the program name, as UTF-8. On Windows they are read
// from the wide command line: argv holds them in the ANSI code page.
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace velmo::cli

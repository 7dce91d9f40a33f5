#pragma once

#include <string>
#include <vector>

namespace velmo::win {

// The process's arguments after the program's name, split from its wide
// command line as Windows splits them for every program.
std::vector<std::wstring> CommandLineArguments();

}  // namespace velmo::win

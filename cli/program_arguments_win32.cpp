#include "cli/program_arguments.h"
#include "win/command_line.h"
#include "win/wide_text.h"

namespace velmo::cli {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    const std::vector<std::wstring> wide = win::CommandLineArguments();
    if (wide.empty()) {
        return {argv + 1, argv + argc};
    }
    std::vector<std::string> args;
    for (const std::wstring& argument : wide) {
        args.push_back(win::Utf8FromWide(argument));
    }
    return args;
}

}  // namespace velmo::cli

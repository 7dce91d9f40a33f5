#include <windows.h>
#include <shellapi.h>

#include "cli/program_arguments.h"
#include "win/wide_text.h"

namespace velmo::cli {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) {
        return {argv + 1, argv + argc};
    }
    std::vector<std::string> args;
    for (int i = 1; i < count; ++i) {
        args.push_back(win::Utf8FromWide(wide[i]));
    }
    LocalFree(wide);
    return args;
}

}  // namespace velmo::cli

#include "win/command_line.h"

#include <windows.h>
#include <shellapi.h>

namespace velmo::win {

std::vector<std::wstring> CommandLineArguments() {
    int count = 0;
    wchar_t** split = CommandLineToArgvW(GetCommandLineW(), &count);
    if (split == nullptr) {
        return {};
    }
    std::vector<std::wstring> arguments(split + (count > 0 ? 1 : 0), split + count);
    LocalFree(split);
    return arguments;
}

}  // namespace velmo::win

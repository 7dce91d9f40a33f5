/*
 * Finds a program in the running test's own directory and makes pipes of which one end passes to a
 * child process.
 */
#include "tests/cli/cli_process.h"

namespace velmo::test {

std::wstring BuiltProgram(const wchar_t* file_name) {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    const std::wstring own(path);
    return own.substr(0, own.find_last_of(L"\\/") + 1) + file_name;
}

Pipe MakePipe(bool child_reads) {
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    if (!CreatePipe(&read, &write, &inherit, 0)) {
        return {};
    }
    // An inherited copy of the parent's end would stay open in the child and could hide the end of
    // the data.
    SetHandleInformation(child_reads ? write : read, HANDLE_FLAG_INHERIT, 0);
    return Pipe{win::ScopedHandle(read), win::ScopedHandle(write)};
}

}  // namespace velmo::test

#include <windows.h>

#include "cli/password_input.h"

#include <string>

#include "win/wide_text.h"

namespace velmo::cli {

bool StandardInputIsTerminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

std::optional<std::string> ReadTerminalLine(std::istream&) {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    std::wstring line;
    for (;;) {
        wchar_t typed = L'\0';
        DWORD read = 0;
        if (!ReadConsoleW(input, &typed, 1, &read, nullptr) || read == 0) {
            break;
        }
        if (typed == L'\r' || typed == L'\n') {
            // The line feed after a carriage return stays behind; nothing
            // else is read from the console.
            return win::Utf8FromWide(line);
        }
        line += typed;
    }
    if (line.empty()) {
        return std::nullopt;
    }
    return win::Utf8FromWide(line);
}

StandardInputEchoOff::StandardInputEchoOff() {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (!GetConsoleMode(input, &mode)) {
        return;
    }
    saved_mode_ = mode;
    changed_ = SetConsoleMode(input, mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)) != 0;
}

StandardInputEchoOff::~StandardInputEchoOff() {
    if (changed_) {
        SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), static_cast<DWORD>(saved_mode_));
    }
}

}  // namespace velmo::cli

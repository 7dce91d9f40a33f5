#include <windows.h>

#include "cli/password_input.h"

namespace velmo::cli {

bool StandardInputIsTerminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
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

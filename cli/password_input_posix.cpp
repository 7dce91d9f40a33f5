#include <termios.h>
#include <unistd.h>

#include "cli/password_input.h"

namespace velmo::cli {

bool StandardInputIsTerminal() { return isatty(STDIN_FILENO) == 1; }

std::optional<std::string> ReadTerminalLine(std::istream& in) { return ReadFirstLine(in); }

StandardInputEchoOff::StandardInputEchoOff() {
    termios mode{};
    if (tcgetattr(STDIN_FILENO, &mode) != 0) {
        return;
    }
    saved_mode_ = mode.c_lflag;
    mode.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    changed_ = tcsetattr(STDIN_FILENO, TCSAFLUSH, &mode) == 0;
}

StandardInputEchoOff::~StandardInputEchoOff() {
    termios mode{};
    if (changed_ && tcgetattr(STDIN_FILENO, &mode) == 0) {
        mode.c_lflag = static_cast<tcflag_t>(saved_mode_);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &mode);
    }
}

}  // namespace velmo::cli

#pragma once

#include <istream>
#include <optional>
#include <string>

namespace velmo::cli {

// The first line of the stream without its line end (LF or CR LF); nothing
// when the stream holds no line at all.
std::optional<std::string> ReadFirstLine(std::istream& in);

bool StandardInputIsTerminal();

// The first line typed at the terminal, as UTF-8. A Windows console is read
// as wide text: its bytes would be in the console's code page.
std::optional<std::string> ReadTerminalLine(std::istream& in);

// Keeps the terminal from echoing standard input while it exists.
class StandardInputEchoOff {
public:
    StandardInputEchoOff();
    ~StandardInputEchoOff();
    StandardInputEchoOff(const StandardInputEchoOff&) = delete;
    StandardInputEchoOff& operator=(const StandardInputEchoOff&) = delete;

private:
    unsigned long saved_mode_ = 0;
    bool changed_ = false;
};

}  // namespace velmo::cli

#include "cli/password_input.h"

namespace velmo::cli {

std::optional<std::string> ReadFirstLine(std::istream& in) {
    std::string line;
    if (!std::getline(in, line) && line.empty()) {
        return std::nullopt;
    }
    if (line.ends_with('\r')) {
        line.pop_back();
    }
    return line;
}

}  // namespace velmo::cli

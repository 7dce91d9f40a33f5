#pragma once

#include <cctype>
#include <functional>
#include <string>

namespace velmo::test {

// The failure text with the number of every " at line N," (the failed
// check's source line) reduced to the letter N, so that tests compare whole
// texts without pinning source lines.
inline std::string WithoutLineNumbers(std::string text) {
    const std::string marker = " at line ";
    for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) {
        const std::size_t digits = at + marker.size();
        std::size_t end = digits;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) {
            ++end;
        }
        if (end > digits && end < text.size() && text[end] == ',') {
            text.replace(digits, end - digits, "N");
        }
    }
    return text;
}

// The text of the failure that the action raised, or "" when it raised none.
template <class Exception>
std::string FailureText(const std::function<void()>& action) {
    try {
        action();
    } catch (const Exception& failure) {
        return WithoutLineNumbers(failure.what());
    }
    return std::string();
}

}  // namespace velmo::test

#pragma once

#include <functional>
#include <regex>
#include <string>

namespace velmo::test {

// The failure text with every " at line N" reduced to the letter N, so that
// tests compare whole texts without pinning source lines.
inline std::string WithoutLineNumbers(const std::string& text) {
    static const std::regex line(" at line [0-9]+,");
    return std::regex_replace(text, line, " at line N,");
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

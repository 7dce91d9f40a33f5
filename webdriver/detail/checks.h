#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "webdriver/exception.h"

namespace webdriver::detail {

// Raises the failed-check text: message + " at line N, file F".
[[noreturn]] void FailCheck(std::string_view message, int line, const char* file);

// The same text, raised as the driver's refusal of a command.
[[noreturn]] void FailCommandCheck(std::string_view message, int line, const char* file, std::int32_t status_code,
                                   const std::string& driver_message);

// Raises the caught text + " called from " + layer [+ " (" + details + ")"],
// as a driver's refusal again when that is what was caught.
[[noreturn]] void RethrowWithContext(const std::exception& caught, std::string_view layer);
[[noreturn]] void RethrowWithContext(const std::exception& caught, std::string_view layer, std::string_view details);

// Runs the action; a standard exception out of it is raised again with the
// layer's context. The details are only built when something failed.
template <class Action, class Details>
decltype(auto) WithContext(std::string_view layer, Details&& details, Action&& action) {
    try {
        return action();
    } catch (const std::exception& caught) {
        RethrowWithContext(caught, layer, details());
    }
}

template <class Action>
decltype(auto) WithContext(std::string_view layer, Action&& action) {
    try {
        return action();
    } catch (const std::exception& caught) {
        RethrowWithContext(caught, layer);
    }
}

}  // namespace webdriver::detail

// The source path in the text is repository-relative: the build maps the
// source folder away from __FILE__.
#define WEBDRIVER_CHECK(condition, message)                                \
    do {                                                                   \
        if (!(condition)) {                                                \
            ::webdriver::detail::FailCheck((message), __LINE__, __FILE__); \
        }                                                                  \
    } while (false)

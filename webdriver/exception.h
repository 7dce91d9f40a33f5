#pragma once

#include <stdexcept>
#include <string>

namespace webdriver {

// The one error type of the client; its text grows by one context per layer
// it passes, so the final text tells the whole path of the failed call.
struct WebDriverException : std::runtime_error {
    explicit WebDriverException(const std::string& text) : std::runtime_error(text) {}
};

}  // namespace webdriver

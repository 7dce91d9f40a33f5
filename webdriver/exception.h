#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

namespace webdriver {

// The one error type of the client; its text grows by one context per layer
// it passes, so the final text tells the whole path of the failed call.
struct WebDriverException : std::runtime_error {
    explicit WebDriverException(const std::string& text) : std::runtime_error(text) {}
};

// A command that reached the driver and that the driver refused. It keeps
// its kind through every layer, so that a caller can tell why, in the wire
// protocol's status code, and read the driver's own message ("" when the
// reply had none).
struct CommandFailedException : WebDriverException {
    CommandFailedException(const std::string& text, std::int32_t status_code, std::string driver_message)
        : WebDriverException(text), status_code(status_code), driver_message(std::move(driver_message)) {}

    std::int32_t status_code;
    std::string driver_message;
};

}  // namespace webdriver

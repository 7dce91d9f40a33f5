#include "webdriver/detail/checks.h"

namespace webdriver::detail {

namespace {

std::string CheckText(std::string_view message, int line, const char* file) {
    std::string text(message);
    text += " at line ";
    text += std::to_string(line);
    text += ", file ";
    text += file;
    return text;
}

[[noreturn]] void RaiseLike(const std::exception& caught, const std::string& text) {
    if (const auto* refusal = dynamic_cast<const CommandFailedException*>(&caught)) {
        throw CommandFailedException(text, refusal->status_code, refusal->driver_message);
    }
    throw WebDriverException(text);
}

}  // namespace

void FailCheck(std::string_view message, int line, const char* file) {
    throw WebDriverException(CheckText(message, line, file));
}

void FailCommandCheck(std::string_view message, int line, const char* file, std::int32_t status_code,
                      const std::string& driver_message) {
    throw CommandFailedException(CheckText(message, line, file), status_code, driver_message);
}

void RethrowWithContext(const std::exception& caught, std::string_view layer) {
    std::string text = caught.what();
    text += " called from ";
    text += layer;
    RaiseLike(caught, text);
}

void RethrowWithContext(const std::exception& caught, std::string_view layer, std::string_view details) {
    std::string text = caught.what();
    text += " called from ";
    text += layer;
    text += " (";
    text += details;
    text += ")";
    RaiseLike(caught, text);
}

}  // namespace webdriver::detail

#include "webdriver/detail/checks.h"

namespace webdriver::detail {

void FailCheck(std::string_view message, int line, const char* file) {
    std::string text(message);
    text += " at line ";
    text += std::to_string(line);
    text += ", file ";
    text += file;
    throw WebDriverException(text);
}

void RethrowWithContext(const std::exception& caught, std::string_view layer) {
    std::string text = caught.what();
    text += " called from ";
    text += layer;
    throw WebDriverException(text);
}

void RethrowWithContext(const std::exception& caught, std::string_view layer, std::string_view details) {
    std::string text = caught.what();
    text += " called from ";
    text += layer;
    text += " (";
    text += details;
    text += ")";
    throw WebDriverException(text);
}

}  // namespace webdriver::detail

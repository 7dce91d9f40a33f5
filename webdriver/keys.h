#pragma once

#include <string>
#include <vector>

#include "webdriver/detail/shared.h"

namespace webdriver {

namespace detail {
class Resource;
}

struct Keys {
    // U+E007, the driver's code for the Enter key (UTF-8 EE 80 87).
    static constexpr char Enter[] = "\xEE\x80\x87";
};

// Sends typed text to a target: the page's active element (the session's
// "keys" command) or one element (its "value" command). The wire protocol
// takes the texts as a list, the standard as one text.
class Keyboard {
public:
    Keyboard(detail::Shared<detail::Resource> resource, std::string command);

    void SendKeys(const std::vector<std::string>& keys) const;
    void SendKeys(const std::string& keys) const;

private:
    detail::Shared<detail::Resource> resource_;
    std::string command_;
};

}  // namespace webdriver

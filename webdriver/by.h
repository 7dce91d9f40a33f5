#pragma once

#include <string>

namespace webdriver {

// An element search criterion in the driver's terms.
struct By {
    std::string strategy;
    std::string value;
};

By ByCss(const std::string& selector);
By ByTag(const std::string& tag_name);

}  // namespace webdriver

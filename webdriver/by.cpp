#include "webdriver/by.h"

namespace webdriver {

By ByCss(const std::string& selector) { return By{"css selector", selector}; }

By ByTag(const std::string& tag_name) { return By{"tag name", tag_name}; }

}  // namespace webdriver

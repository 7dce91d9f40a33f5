#pragma once

#include <string_view>

#include "webdriver/capabilities.h"

namespace velmo::collect {

// The browser every job asks the driver for: headless Chrome in a
// 1920x1080 window, with the client's Chrome defaults; the Chrome at
// `binary` where one is named.
webdriver::Capabilities HeadlessChrome(std::string_view binary = {});

}  // namespace velmo::collect

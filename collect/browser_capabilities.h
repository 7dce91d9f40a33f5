#pragma once

#include "webdriver/capabilities.h"

namespace velmo::collect {

// The browser every job asks the driver for: headless Chrome in a
// 1920x1080 window, with the client's Chrome defaults.
webdriver::Capabilities HeadlessChrome();

}  // namespace velmo::collect

#pragma once

#include <functional>

namespace webdriver {

// Told once, on the thread of the request, when a request to the driver got
// no answer at all and the client takes the driver for gone: it was refused,
// cut off, or ran out of its limit. A driver that hangs this way while its
// process runs on would hold every later client as long; its owner ends it.
using DriverGoneHook = std::function<void()>;

}  // namespace webdriver

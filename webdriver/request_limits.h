#pragma once

#include <chrono>

namespace webdriver {

// How long one request to the driver may take. A driver that accepts and
// never answers would otherwise hold the job for ever; the first two are far
// above anything the driver legitimately takes (its implicit wait is 10 s, a
// page load on a slow line a few tens of seconds). A request that runs out
// leaves the driver taken for gone (HttpConnection), so a job waits out at
// most one of them.
struct RequestLimits {
    std::chrono::milliseconds connect{10000};
    std::chrono::milliseconds whole{120000};
    // For the DELETE that ends a session: the driver quits its browser in
    // well under a second, and nothing the job needs waits on the answer.
    std::chrono::milliseconds closing{5000};
};

}  // namespace webdriver

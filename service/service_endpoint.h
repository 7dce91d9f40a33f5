#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace velmo::service {

// The waits of one exchange with the analyzer service.
struct ServiceLimits {
    // Bounds the connect, the send and each wait for reply bytes.
    std::chrono::milliseconds time_limit;
    // Wait for the service's close after a completed exchange.
    std::chrono::milliseconds closing_wait;
    // Wait for the service's close after a failed exchange.
    std::chrono::milliseconds failed_closing_wait;
};

struct ServiceEndpoint {
    std::string host;
    int port = 80;
    // Unset means each request's own limits; tests shorten them.
    std::optional<ServiceLimits> limits;
};

// The analyzer service this build talks to.
ServiceEndpoint ProductServiceEndpoint();

}  // namespace velmo::service

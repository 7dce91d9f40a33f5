#pragma once

#include <chrono>
#include <filesystem>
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
    // Bounds the HTTPS attempt's connect and handshake together, so that a
    // service without HTTPS delays the plain request by no more.
    std::chrono::milliseconds https_connect_limit{5000};
};

struct ServiceEndpoint {
    std::string host;
    int port = 80;
    // Unset means each request's own limits; tests shorten them.
    std::optional<ServiceLimits> limits;
    // Each request tries HTTPS on this port first; 0 leaves the requests to
    // plain HTTP alone, remembering nothing.
    int https_port = 0;
    // Where the hosts seen speaking HTTPS are remembered (https_memory.h);
    // empty for nowhere.
    std::filesystem::path https_memory = {};
};

// The analyzer service this build talks to, its HTTPS hosts remembered
// where both programs keep them for the current user.
ServiceEndpoint ProductServiceEndpoint();

}  // namespace velmo::service

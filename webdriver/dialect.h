#pragma once

namespace webdriver {

// The protocol one session speaks with the driver: the driver's old JSON
// wire protocol, or the W3C standard's, which drivers keep when they drop
// the other.
enum class Dialect {
    WireProtocol,
    Standard,
};

}  // namespace webdriver

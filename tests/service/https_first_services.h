#pragma once

#include <chrono>
#include <string>

#include "service/service_endpoint.h"

// What the HTTPS-first tests' two services answer: the one behind the TLS
// front "Success", the one in plain HTTP that the race is stored, so that
// the message shows which exchange decided.
namespace velmo::test {

inline constexpr const char* kByTls = "Gadgets update completed.";
inline constexpr const char* kByPlain = "The race already exists in database.";
inline constexpr const char* kOtherReply = "An error occurred.";
inline constexpr const char* kNoConnection = "Unable to establish a connection. Check your internet connection.";

inline const std::string kSuccessReply = "HTTP/1.1 200 OK\r\nContent-Length: 7\r\n\r\nSuccess";
inline const std::string kRaceStoredReply =
    "HTTP/1.1 200 OK\r\nContent-Length: 35\r\n\r\nThe race already exists in database";

// Short waits for both exchanges; the handshake keeps its own 5 s.
inline constexpr service::ServiceLimits kHttpsFirstLimits{
    std::chrono::milliseconds(1500), std::chrono::milliseconds(100), std::chrono::milliseconds(30)};

}  // namespace velmo::test

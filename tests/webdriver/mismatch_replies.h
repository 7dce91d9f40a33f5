#pragma once

#include <string>

namespace velmo::test {

// chromedriver's words when the installed Chrome is not the one it was made
// for, as they stand in a JSON text.
inline constexpr const char* kBothVersions =
    "session not created: This version of ChromeDriver only supports Chrome version 150\\nCurrent browser version "
    "is 156.0.7390.54 with binary path C:\\\\Program Files\\\\Google\\\\Chrome\\\\Application\\\\chrome.exe";
inline constexpr const char* kDriverVersionOnly =
    "session not created: This version of ChromeDriver only supports Chrome version 150";

// The refusal of a new session in the wire protocol's form and in the
// standard's.
inline std::string WireMismatchReply(const char* message) {
    return R"({"sessionId":"","status":33,"value":{"message":")" + std::string(message) + R"("}})";
}

inline std::string StandardMismatchReply(const char* message) {
    return R"({"value":{"error":"session not created","message":")" + std::string(message) + R"(","stacktrace":""}})";
}

}  // namespace velmo::test

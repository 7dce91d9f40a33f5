#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "driver/listening_line.h"

namespace velmo::test {
namespace {

// chromedriver 156's first lines, as measured, with --port=0.
constexpr char kBanner[] =
    "Starting ChromeDriver 156.0.8078.159 (cabfd9f86d24cac5d80b14fe5922086df8517f4d-refs/branch-heads/8078@{#2774}) "
    "on port 0\n"
    "Only local connections are allowed.\n"
    "Please see https://chromedriver.chromium.org/security-considerations for suggestions on keeping ChromeDriver "
    "safe.\n";

TEST(ListeningLineTest, OnlyAWholeLineThatTheDriverStartedIsTakenWithThePortItNames) {
    const struct {
        const char* what;
        std::string output;
        // Whether the line is there, and the port it names.
        bool started;
        std::optional<int> port;
    } cases[] = {
        {"the port it picked", std::string(kBanner) + "ChromeDriver was started successfully on port 37071.\n", true,
         37071},
        {"as a Windows console ends its lines", "ChromeDriver was started successfully on port 9515.\r\n", true, 9515},
        {"the banner alone", kBanner, false, std::nullopt},
        {"a port still being written", std::string(kBanner) + "ChromeDriver was started successfully on port 3", false,
         std::nullopt},
        {"a line not yet ended", "ChromeDriver was started successfully on port 37071.", false, std::nullopt},
        {"a port that was taken", std::string(kBanner) + "IPv4 port not available. Exiting...\n", false, std::nullopt},
        {"an older driver, which names no port", "ChromeDriver was started successfully.\n", true, std::nullopt},
        {"no port in the line's place", "ChromeDriver was started successfully on port .\n", true, std::nullopt},
        {"port 0", "ChromeDriver was started successfully on port 0.\n", true, std::nullopt},
        {"beyond the last port", "ChromeDriver was started successfully on port 65536.\n", true, std::nullopt},
        {"the last port", "ChromeDriver was started successfully on port 65535.\n", true, 65535},
        {"more after the port", "ChromeDriver was started successfully on port 37071. Or not.\n", true, std::nullopt},
        {"the words inside another line", "[SEVERE]: ChromeDriver was started successfully on port 1.\n", false,
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<driver::ListeningLine> line = driver::ReadListeningLine(c.output);
        ASSERT_EQ(line.has_value(), c.started);
        if (line) {
            EXPECT_EQ(line->port, c.port);
        }
    }
}

}  // namespace
}  // namespace velmo::test

#pragma once

#include <optional>
#include <string_view>

namespace velmo::driver {

// chromedriver's word that it listens: "ChromeDriver was started successfully
// on port 37071.", the port it bound, which is its own choice when it was
// told --port=0. Drivers before it named the port ended at "successfully.".
struct ListeningLine {
    // 1 to 65535; none when the line names no port.
    std::optional<int> port;
};

// The first whole line of `output` that says so; none until such a line has
// ended, so that a port still being written is never taken for a shorter one.
std::optional<ListeningLine> ReadListeningLine(std::string_view output);

}  // namespace velmo::driver

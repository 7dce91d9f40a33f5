#include "driver/listening_line.h"

namespace velmo::driver {
namespace {

constexpr std::string_view kStarted = "ChromeDriver was started successfully";
constexpr std::string_view kOnPort = " on port ";
constexpr int kMaxPort = 65535;

// The port of " on port 37071.", exactly that shape, or none.
std::optional<int> NamedPort(std::string_view rest) {
    if (!rest.starts_with(kOnPort) || !rest.ends_with('.')) {
        return std::nullopt;
    }
    const std::string_view digits = rest.substr(kOnPort.size(), rest.size() - kOnPort.size() - 1);
    if (digits.empty() || digits.size() > 5) {
        return std::nullopt;
    }
    int port = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        port = port * 10 + (c - '0');
    }
    return port >= 1 && port <= kMaxPort ? std::optional(port) : std::nullopt;
}

}  // namespace

std::optional<ListeningLine> ReadListeningLine(std::string_view output) {
    for (std::size_t end = output.find('\n'); end != std::string_view::npos; end = output.find('\n')) {
        std::string_view line = output.substr(0, end);
        output.remove_prefix(end + 1);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        if (line.starts_with(kStarted)) {
            return ListeningLine{NamedPort(line.substr(kStarted.size()))};
        }
    }
    return std::nullopt;
}

}  // namespace velmo::driver

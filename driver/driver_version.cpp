#include "driver/driver_version.h"

namespace velmo::driver {
namespace {

constexpr std::size_t kMaxParts = 4;
constexpr std::size_t kMaxDigits = 6;

}  // namespace

std::string Version::Text() const {
    std::string text;
    for (const int part : parts) {
        if (!text.empty()) {
            text += '.';
        }
        text += std::to_string(part);
    }
    return text;
}

std::optional<Version> ParseVersion(std::string_view text) {
    Version version;
    std::size_t digits = 0;
    int part = 0;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            if (++digits > kMaxDigits) {
                return std::nullopt;
            }
            part = part * 10 + (c - '0');
        } else if (c == '.' && digits > 0 && version.parts.size() + 1 < kMaxParts) {
            version.parts.push_back(part);
            part = 0;
            digits = 0;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0) {
        return std::nullopt;
    }
    version.parts.push_back(part);
    return version;
}

std::optional<Version> ParseVersion(std::wstring_view text) {
    std::string ascii;
    for (const wchar_t c : text) {
        if (c > 0x7f) {
            return std::nullopt;
        }
        ascii += static_cast<char>(c);
    }
    return ParseVersion(ascii);
}

std::optional<Version> VersionFromDriverOutput(std::string_view output) {
    constexpr std::string_view kName = "ChromeDriver ";
    const std::size_t name = output.find(kName);
    if (name == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view rest = output.substr(name + kName.size());
    return ParseVersion(rest.substr(0, rest.find_first_not_of("0123456789.")));
}

}  // namespace velmo::driver

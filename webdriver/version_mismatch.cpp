#include "webdriver/version_mismatch.h"

#include <charconv>
#include <string_view>

namespace webdriver {

namespace {

constexpr std::int32_t kSessionNotCreated = 33;

// The number that follows the phrase in the text, up to the first character
// that is no digit.
std::optional<int> NumberAfter(std::string_view text, std::string_view phrase) {
    const std::size_t found = text.find(phrase);
    if (found == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view rest = text.substr(found + phrase.size());
    int number = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
    if (error != std::errc() || end == rest.data()) {
        return std::nullopt;
    }
    return number;
}

}  // namespace

std::optional<VersionMismatch> ReadVersionMismatch(const CommandFailedException& failure) {
    if (failure.status_code != kSessionNotCreated) {
        return std::nullopt;
    }
    const std::optional<int> driver_major = NumberAfter(failure.driver_message, "only supports Chrome version ");
    if (!driver_major) {
        return std::nullopt;
    }
    return VersionMismatch{*driver_major, NumberAfter(failure.driver_message, "Current browser version is ")};
}

}  // namespace webdriver

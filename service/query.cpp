#include "service/query.h"

#include <array>
#include <charconv>
#include <stdexcept>

#include "service/base64.h"

namespace velmo::service {
namespace {

constexpr int kClientVersion = 28;

}  // namespace

Query::Query() : text_("a0=" + std::to_string(kClientVersion)) {}

void Query::StartParameter() {
    text_ += "&a";
    text_ += std::to_string(next_parameter_++);
    text_ += '=';
}

void Query::AddInteger(std::int32_t value) {
    StartParameter();
    text_ += std::to_string(value);
}

void Query::AddReal(double value, int decimals) {
    StartParameter();
    // The largest double has 309 integer digits.
    std::array<char, 512> digits;
    const auto [end, error] =
        std::to_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed, decimals);
    if (error != std::errc()) {
        throw std::length_error("real number too long for the query");
    }
    text_.append(digits.data(), end);
}

void Query::AddBase64(std::string_view bytes) {
    StartParameter();
    text_ += Base64Encode(bytes);
}

}  // namespace velmo::service

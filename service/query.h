#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmo::service {

// A request query of numbered parameters: "a0=28" (the client's version),
// then "&a1=...", "&a2=..." in the order the values are added. Values go in
// without percent-encoding.
class Query {
public:
    Query();

    void AddInteger(std::int32_t value);
    // Rounded from the exact value of the double, halfway cases to even, with
    // "." whatever the locale.
    void AddReal(double value, int decimals);
    void AddBase64(std::string_view bytes);
    // A record's text field: its bytes up to the terminator.
    template <std::size_t N>
    void AddBase64Field(const char (&field)[N]) {
        AddBase64(std::string_view(field, std::find(field, field + N, '\0') - field));
    }

    const std::string& Text() const { return text_; }

private:
    void StartParameter();

    std::string text_;
    int next_parameter_ = 1;
};

}  // namespace velmo::service

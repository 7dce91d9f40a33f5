// The client's JSON conversions, given any JSON value and any text (both the
// input). A value reads as text by the value-to-text rule; a list converts
// item by item in order or is refused with the fixed check; a text and a list
// of texts travel as compact JSON, with every control byte, slash and quote
// escaped, and come back unchanged.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <picojson.h>

#include "fuzz/fuzz_check.h"
#include "webdriver/conversions.h"
#include "webdriver/exception.h"

namespace {

// The value-to-text rule: null, booleans, numbers as their digits (17
// significant ones when the number has a fraction or is huge), strings
// unchanged, "array" and "object" for the containers.
std::string ExpectedText(const picojson::value& value) {
    if (value.is<picojson::null>()) {
        return "null";
    }
    if (value.is<bool>()) {
        return value.get<bool>() ? "true" : "false";
    }
    if (value.is<std::string>()) {
        return value.get<std::string>();
    }
    if (value.is<picojson::array>()) {
        return "array";
    }
    if (value.is<picojson::object>()) {
        return "object";
    }
    const double number = value.get<double>();
    double whole = 0;
    char digits[64];
    std::snprintf(digits, sizeof digits,
                  std::fabs(number) < 9007199254740992.0 && std::modf(number, &whole) == 0 ? "%.f" : "%.17g", number);
    return digits;
}

void CheckReading(const picojson::value& value) {
    FUZZ_CHECK(webdriver::FromJson(value) == ExpectedText(value), "a value reads by the value-to-text rule");
    try {
        const auto texts =
            webdriver::FromJson(value, [](const picojson::value& item) { return webdriver::FromJson(item); });
        FUZZ_CHECK(value.is<picojson::array>(), "only an array converts to a list");
        const picojson::array& items = value.get<picojson::array>();
        FUZZ_CHECK(texts.size() == items.size(), "a list has one entry per item");
        for (std::size_t i = 0; i < items.size(); ++i) {
            FUZZ_CHECK(texts[i] == ExpectedText(items[i]), "a list keeps the items' order");
        }
    } catch (const webdriver::WebDriverException& failure) {
        const std::string_view text = failure.what();
        FUZZ_CHECK(!value.is<picojson::array>(), "only a value that is no array is refused");
        FUZZ_CHECK(
            text.starts_with("Value is not an array at line ") && text.ends_with(", file webdriver/conversions.cpp"),
            "a refusal is the fixed check with its place");
    }
}

// Compact form: between quotes, no raw control byte, every slash and quote
// behind a backslash.
void CheckSerialisedText(std::string_view json) {
    FUZZ_CHECK(json.size() >= 2 && json.front() == '"' && json.back() == '"', "a text travels between quotes");
    const std::string_view inner = json.substr(1, json.size() - 2);
    for (std::size_t i = 0; i < inner.size(); ++i) {
        const auto byte = static_cast<unsigned char>(inner[i]);
        FUZZ_CHECK(byte >= 0x20 && byte != 0x7F, "no control byte travels raw");
        if (byte == '\\') {
            FUZZ_CHECK(i + 1 < inner.size(), "an escape is complete");
            ++i;
            continue;
        }
        FUZZ_CHECK(byte != '/' && byte != '"', "slashes and quotes are escaped");
    }
}

void CheckWriting(const std::string& text) {
    const picojson::value single = webdriver::ToJson(text);
    const std::string json = single.serialize();
    CheckSerialisedText(json);
    picojson::value back;
    FUZZ_CHECK(picojson::parse(back, json).empty() && back.is<std::string>() && back.get<std::string>() == text,
               "a text comes back unchanged");

    std::vector<std::string> lines;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    const std::string list_json = webdriver::ToJson(lines).serialize();
    FUZZ_CHECK(picojson::parse(back, list_json).empty() && back.is<picojson::array>(), "a list travels as an array");
    const picojson::array& items = back.get<picojson::array>();
    FUZZ_CHECK(items.size() == lines.size(), "a list keeps its length");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        FUZZ_CHECK(items[i].is<std::string>() && items[i].get<std::string>() == lines[i], "a list keeps its order");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    CheckWriting(input);
    picojson::value value;
    try {
        if (!picojson::parse(value, input).empty()) {
            return 0;
        }
    } catch (const std::overflow_error&) {
        return 0;
    }
    CheckReading(value);
    return 0;
}

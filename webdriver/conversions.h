#pragma once

#include <string>
#include <vector>

#include <picojson.h>

namespace webdriver {

// The value-to-text conversion: a string unchanged, null as "null", numbers
// as their digits, "array" and "object" for the containers.
std::string FromJson(const picojson::value& value);

// The array's items, or the check "Value is not an array".
const picojson::array& ArrayFromJson(const picojson::value& value);

template <class Convert>
auto FromJson(const picojson::value& value, Convert convert) {
    const picojson::array& items = ArrayFromJson(value);
    std::vector<decltype(convert(items.front()))> result;
    result.reserve(items.size());
    for (const picojson::value& item : items) {
        result.push_back(convert(item));
    }
    return result;
}

picojson::value ToJson(const std::string& text);
picojson::value ToJson(const std::vector<std::string>& texts);

}  // namespace webdriver

#include "webdriver/conversions.h"

#include "webdriver/detail/checks.h"

namespace webdriver {

std::string FromJson(const picojson::value& value) { return value.to_str(); }

const picojson::array& ArrayFromJson(const picojson::value& value) {
    WEBDRIVER_CHECK(value.is<picojson::array>(), "Value is not an array");
    return value.get<picojson::array>();
}

picojson::value ToJson(const std::string& text) { return picojson::value(text); }

picojson::value ToJson(const std::vector<std::string>& texts) {
    picojson::array items;
    items.reserve(texts.size());
    for (const std::string& text : texts) {
        items.push_back(ToJson(text));
    }
    return picojson::value(std::move(items));
}

}  // namespace webdriver

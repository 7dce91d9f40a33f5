#include "webdriver/capabilities.h"

#include "webdriver/detail/checks.h"

namespace webdriver {

Capabilities CapabilitiesFromJson(const picojson::value& value) {
    WEBDRIVER_CHECK(value.is<picojson::object>(), "Capabilities is not an object");
    return value.get<picojson::object>();
}

void AddChromeDefaults(Capabilities& capabilities) {
    capabilities["browserName"] = picojson::value("chrome");
    capabilities["version"] = picojson::value("");
    capabilities["platform"] = picojson::value("ANY");
}

}  // namespace webdriver

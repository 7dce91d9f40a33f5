#include "collect/browser_capabilities.h"

#include <string>
#include <string_view>

#include <picojson.h>

namespace velmo::collect {
namespace {

constexpr std::string_view kCapabilitiesText =
    R"({"goog:chromeOptions":{"args":["--headless=new", "--disable-gpu", "--window-size=1920,1080"]}})";

}  // namespace

webdriver::Capabilities HeadlessChrome(std::string_view binary) {
    webdriver::Capabilities capabilities;
    picojson::value parsed;
    if (picojson::parse(parsed, std::string(kCapabilitiesText)).empty()) {
        try {
            capabilities = webdriver::CapabilitiesFromJson(parsed);
        } catch (...) {
        }
    }
    // Both dialects carry the options as they are.
    if (!binary.empty() && capabilities["goog:chromeOptions"].is<picojson::object>()) {
        capabilities["goog:chromeOptions"].get<picojson::object>()["binary"] = picojson::value(std::string(binary));
    }
    webdriver::AddChromeDefaults(capabilities);
    return capabilities;
}

}  // namespace velmo::collect

#include "collect/browser_capabilities.h"

#include <string>
#include <string_view>

#include <picojson.h>

namespace velmo::collect {
namespace {

constexpr std::string_view kCapabilitiesText =
    R"({"goog:chromeOptions":{"args":["--headless=new", "--disable-gpu", "--window-size=1920,1080"]}})";

}  // namespace

webdriver::Capabilities HeadlessChrome() {
    webdriver::Capabilities capabilities;
    picojson::value parsed;
    if (picojson::parse(parsed, std::string(kCapabilitiesText)).empty()) {
        try {
            capabilities = webdriver::CapabilitiesFromJson(parsed);
        } catch (...) {
        }
    }
    webdriver::AddChromeDefaults(capabilities);
    return capabilities;
}

}  // namespace velmo::collect

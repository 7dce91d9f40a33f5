#pragma once

#include <string>

#include <picojson.h>

#include "webdriver/capabilities.h"

namespace velmo::test {

// The capabilities of the collection jobs, made as they make them.
inline webdriver::Capabilities ProgramCapabilities() {
    picojson::value parsed;
    picojson::parse(parsed, std::string(R"({"goog:chromeOptions":{"args":["--headless=new", "--disable-gpu", )"
                                        R"("--window-size=1920,1080"]}})"));
    webdriver::Capabilities capabilities = webdriver::CapabilitiesFromJson(parsed);
    webdriver::AddChromeDefaults(capabilities);
    return capabilities;
}

}  // namespace velmo::test

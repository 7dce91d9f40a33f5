/*
 * Builds the new-session body in either dialect from the desired and required capabilities. The
 * wire form passes both sets on untouched, while the standard form filters them by name and merges
 * them into one object.
 */
#include "webdriver/detail/session_requests.h"

#include <algorithm>
#include <string_view>

namespace webdriver::detail {

namespace {

constexpr std::string_view kStandardCapabilityNames[] = {
    "acceptInsecureCerts",
    "browserName",
    "browserVersion",
    "pageLoadStrategy",
    "platformName",
    "proxy",
    "setWindowRect",
    "strictFileInteractability",
    "timeouts",
    "unhandledPromptBehavior",
    "webSocketUrl",
};

// A standard driver refuses any other name; an extension's holds a colon
// ("goog:chromeOptions"). The wire protocol's "version" and "platform" are
// left behind.
bool IsStandardCapability(const std::string& name) {
    // The match is exact and case-sensitive, so a new standard name has to be added to the table
    // or it is dropped without an error.
    return name.find(':') != std::string::npos ||
           std::find(std::begin(kStandardCapabilityNames), std::end(kStandardCapabilityNames), name) !=
               std::end(kStandardCapabilityNames);
}

void CopyStandardMembers(const Capabilities& from, picojson::object& to) {
    for (const auto& [name, value] : from) {
        if (IsStandardCapability(name)) {
            // Assignment overwrites an existing member, which the merge of the two sets depends
            // on.
            to[name] = value;
        }
    }
}

}  // namespace

picojson::value WireSessionRequest(const Capabilities& desired, const Capabilities& required) {
    picojson::object request;
    request["desiredCapabilities"] = picojson::value(desired);
    request["requiredCapabilities"] = picojson::value(required);
    return picojson::value(std::move(request));
}

picojson::value StandardSessionRequest(const Capabilities& desired, const Capabilities& required) {
    picojson::object always_match;
    CopyStandardMembers(desired, always_match);
    // Must come second: with "browserName" desired as "a" and required as "b", "b" is sent.
    CopyStandardMembers(required, always_match);
    picojson::object capabilities;
    // Set even when no capability passed the filter; the driver then gets an empty object.
    capabilities["alwaysMatch"] = picojson::value(std::move(always_match));
    picojson::object request;
    request["capabilities"] = picojson::value(std::move(capabilities));
    return picojson::value(std::move(request));
}

}  // namespace webdriver::detail

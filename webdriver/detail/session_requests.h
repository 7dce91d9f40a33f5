#pragma once

#include <picojson.h>

#include "webdriver/capabilities.h"

namespace webdriver::detail {

// The wire protocol's new-session body: {"desiredCapabilities": ...,
// "requiredCapabilities": ...}.
picojson::value WireSessionRequest(const Capabilities& desired, const Capabilities& required);

// The standard's: {"capabilities": {"alwaysMatch": ...}} with the members of
// both that the standard accepts, the required ones winning.
picojson::value StandardSessionRequest(const Capabilities& desired, const Capabilities& required);

}  // namespace webdriver::detail

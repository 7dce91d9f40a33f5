#pragma once

#include <picojson.h>

namespace webdriver {

// Browser capabilities sent when a session is opened: a JSON object.
using Capabilities = picojson::object;

// Copies a parsed JSON value that must be an object
// ("Capabilities is not an object" otherwise).
Capabilities CapabilitiesFromJson(const picojson::value& value);

// Sets browserName "chrome", version "" and platform "ANY", replacing any
// member of the same name.
void AddChromeDefaults(Capabilities& capabilities);

}  // namespace webdriver

#pragma once

#include <string>

#include <picojson.h>

namespace webdriver::detail {

// The element id in a driver's element reference: the member "ELEMENT" of
// the legacy protocol, or else the value under the object's one other key.
// An object that holds neither reads as "null".
std::string ReadElementRef(const picojson::value& ref);

}  // namespace webdriver::detail

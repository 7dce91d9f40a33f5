#pragma once

#include <cstdint>

namespace webdriver::detail {

// The description of a wire status code, "Unknown" for codes without one.
const char* StatusText(std::int32_t status_code);

}  // namespace webdriver::detail

#pragma once

#include <cstdint>
#include <string_view>

namespace webdriver::detail {

// The wire protocol's status code for an error code of the standard's
// replies ("no such element" is 7); 13, the unknown error, for one that has
// no counterpart there.
std::int32_t StandardErrorStatus(std::string_view error);

}  // namespace webdriver::detail

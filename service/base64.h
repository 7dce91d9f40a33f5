#pragma once

#include <string>
#include <string_view>

namespace velmo::service {

// RFC 4648 Base64, standard alphabet, "=" padding; empty input gives "".
std::string Base64Encode(std::string_view bytes);

}  // namespace velmo::service

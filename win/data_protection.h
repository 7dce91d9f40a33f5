#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velmo::win {

// The password's wide text, without terminator, protected for the current
// user with the platform's data protection; nothing when that fails.
std::optional<std::vector<unsigned char>> ProtectForCurrentUser(const std::wstring& text);

std::optional<std::wstring> UnprotectForCurrentUser(const std::vector<unsigned char>& protected_bytes);

}  // namespace velmo::win

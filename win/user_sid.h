#pragma once

#include <string>

namespace velmo::win {

// The current process's user as a SID string (S-1-5-21-...); empty when the
// process's token cannot tell.
std::wstring CurrentUserSid();

}  // namespace velmo::win

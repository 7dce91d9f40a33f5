#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace velmo::win {

// The current process's token's TOKEN_USER, which holds the user's SID;
// empty when the token cannot tell.
std::vector<BYTE> CurrentTokenUser();

// The current process's user as a SID string (S-1-5-21-...); empty when the
// process's token cannot tell.
std::wstring CurrentUserSid();

}  // namespace velmo::win

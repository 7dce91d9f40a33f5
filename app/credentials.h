#pragma once

#include <string>

#include "records/gadget_record.h"

namespace velmo::app {

// Under the current user; "U" holds the user name, "P" the password.
inline constexpr wchar_t kCredentialsKey[] = L"Software\\VelmoAnalyzer\\";
// The characters a field accepts: a record field less its terminator.
inline constexpr std::size_t kCredentialLength = kCredentialFieldWidth - 1;

struct Credentials {
    std::wstring user_name;
    std::wstring password;
};

// The remembered credentials, each at most kCredentialLength characters;
// empty texts for whatever is missing or unreadable. "P" is read both as
// the protected binary value and as the plain text earlier versions wrote.
Credentials LoadCredentials();

// Remembers both values, the password protected for the current user. When
// either is empty, or the password cannot be protected, nothing is written
// and the stored values stay.
void SaveCredentials(const Credentials& credentials);

}  // namespace velmo::app

#pragma once

#include <windows.h>

#include <string>

#include "records/gadget_record.h"

namespace velmo::app {

// Under the current user; "U" holds the user name, "P" the password.
inline constexpr wchar_t kCredentialsKey[] = L"Software\\VelmoAnalyzer\\";
// The most characters read back: a record field less its terminator. Typing
// stops at kMaxCredentialBytes; a longer remembered value is kept whole, so
// that the job refuses it aloud instead of sending it cut.
inline constexpr std::size_t kCredentialLength = records::kCredentialFieldWidth - 1;

struct Credentials {
    std::wstring user_name;
    std::wstring password;

    // A sign-in needs both.
    bool Complete() const { return !user_name.empty() && !password.empty(); }
};

// The remembered credentials, each at most kCredentialLength characters;
// empty texts for whatever is missing or unreadable. "P" is read both as
// the protected binary value and as the plain text earlier versions wrote.
Credentials LoadCredentials();

// Writes one registry value as RegSetValueExW does; tests put failing
// writers in its place.
using RegistryValueWriter = LSTATUS (*)(HKEY key, const wchar_t* name, DWORD type, const BYTE* data, DWORD size);
LSTATUS WriteRegistryValue(HKEY key, const wchar_t* name, DWORD type, const BYTE* data, DWORD size);

// Remembers both values, the password protected for the current user. When
// either is empty, or the password cannot be protected, nothing is written
// and the stored values stay; when a write fails, neither value is kept.
void SaveCredentials(const Credentials& credentials, RegistryValueWriter write = WriteRegistryValue);

}  // namespace velmo::app

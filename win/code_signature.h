#pragma once

#include <windows.h>

#include <optional>
#include <string_view>

namespace velmo::win {

// Whether the open 64-bit program file carries an Authenticode signature at
// all, valid or not: its header names a certificate table. Nothing when it
// is no such program. WinVerifyTrust cannot tell an unsigned file from a
// failed signature the same way on every system: Windows and Wine answer it
// with different errors.
std::optional<bool> CarriesSignature(HANDLE file);

// True when the open file carries a valid Authenticode signature whose
// signer certificate chains, for code signing, to a root this user trusts,
// and names `publisher` as its organisation. No dialog is shown, revocation
// is not checked, and no certificate store is changed.
bool SignedByPublisher(HANDLE file, const wchar_t* path, std::wstring_view publisher);

}  // namespace velmo::win

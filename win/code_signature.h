#pragma once

#include <windows.h>

#include <string_view>

namespace velmo::win {

// True when the open file carries a valid Authenticode signature whose
// signer certificate chains, for code signing, to a root this user trusts,
// and names `publisher` as its organisation. No dialog is shown, revocation
// is not checked, and no certificate store is changed.
bool SignedByPublisher(HANDLE file, const wchar_t* path, std::wstring_view publisher);

}  // namespace velmo::win

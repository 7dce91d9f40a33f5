#pragma once

#include <span>
#include <string>

namespace velmo::app {

// Stores a credential typed in the main window into a record's zero-filled
// UTF-8 field, whole: false, with the field left zero, when its UTF-8 is
// longer than kMaxCredentialBytes or than the field holds before its
// terminator. A cut credential would only fail to sign in without a word.
bool StoreCredential(const std::wstring& text, std::span<char> field);

}  // namespace velmo::app

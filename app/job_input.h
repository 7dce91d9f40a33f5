#pragma once

#include <span>
#include <string>

namespace velmo::app {

// Stores a credential typed in the main window into a record's zero-filled
// UTF-8 field: at most width - 2 bytes of text, cut before a character that
// would not fit whole, so the field always ends with a zero.
void StoreCredential(const std::wstring& text, std::span<char> field);

}  // namespace velmo::app

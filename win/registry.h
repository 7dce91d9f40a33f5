#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "win/handles.h"

namespace velmo::win {

// Opens the key under the current user with all access, creating it if it
// is absent; an empty key when neither works.
RegistryKey OpenOrCreateKey(const wchar_t* path);

// Reads a string value into `out`, at most `capacity` characters plus a
// terminator, and returns the value's size in bytes. On a failed query it
// stores the empty text and returns 0; a value that is not a string leaves
// `out` untouched and returns 0.
DWORD ReadRegistryString(HKEY key, const wchar_t* name, wchar_t* out, std::size_t capacity);

// The string value `name` (nullptr for the key's default value) of `path`
// under `root`, of any length, with environment variables expanded; nothing
// when the key or value is missing or not a string.
std::optional<std::wstring> ReadRegistryText(HKEY root, const wchar_t* path, const wchar_t* name);

// The strings of the value `name` of `path` under `root`: those of a
// multi-string value in their order, empty ones included, or a string value
// (REG_SZ, or REG_EXPAND_SZ unexpanded) as one. None when the key or the
// value is missing; nothing at all when either is there but cannot be read
// (access denied, another error) or the value is not text.
std::optional<std::vector<std::wstring>> ReadRegistryStrings(HKEY root, const wchar_t* path, const wchar_t* name);

// Sets `name` in the key to a multi-string value of the strings, which hold
// no zero; false when it cannot.
bool WriteRegistryStrings(HKEY key, const wchar_t* name, const std::vector<std::wstring>& strings);

}  // namespace velmo::win

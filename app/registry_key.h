#pragma once

#include <windows.h>

#include <cstddef>
#include <utility>

namespace velmo::app {

// An open registry key, closed when this goes.
class RegistryKey {
public:
    // Opens the key under the current user with all access, creating it if
    // it is absent; an empty key when neither works.
    static RegistryKey OpenOrCreate(const wchar_t* path);

    RegistryKey() = default;
    ~RegistryKey();
    RegistryKey(RegistryKey&& other) noexcept : key_(std::exchange(other.key_, nullptr)) {}
    RegistryKey& operator=(RegistryKey&& other) noexcept;
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    HKEY Get() const { return key_; }
    explicit operator bool() const { return key_ != nullptr; }

private:
    explicit RegistryKey(HKEY key) : key_(key) {}

    HKEY key_ = nullptr;
};

// Reads a string value into `out`, at most `capacity` characters plus a
// terminator, and returns the value's size in bytes. On a failed query it
// stores the empty text and returns 0; a value that is not a string leaves
// `out` untouched and returns 0.
DWORD ReadRegistryString(HKEY key, const wchar_t* name, wchar_t* out, std::size_t capacity);

}  // namespace velmo::app

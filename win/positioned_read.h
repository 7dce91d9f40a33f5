#pragma once

#include <windows.h>

#include <optional>

namespace velmo::win {

// Reads up to `size` bytes at `offset` of an open file, whatever its file
// pointer; the count read, 0 at its end, nothing on an error.
inline std::optional<DWORD> ReadAt(HANDLE file, ULONGLONG offset, void* into, DWORD size) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD read = 0;
    if (ReadFile(file, into, size, &read, &at)) {
        return read;
    }
    return GetLastError() == ERROR_HANDLE_EOF ? std::optional<DWORD>(0) : std::nullopt;
}

}  // namespace velmo::win

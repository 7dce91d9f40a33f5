#pragma once

#include <string>

namespace velmo::win {

// The build settings are plain ASCII addresses.
inline std::wstring WidenAscii(const char* ascii) {
    std::wstring wide;
    for (const char* c = ascii; *c != '\0'; ++c) {
        wide += static_cast<wchar_t>(static_cast<unsigned char>(*c));
    }
    return wide;
}

}  // namespace velmo::win

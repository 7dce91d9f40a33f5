#include "app/job_input.h"

#include <windows.h>

#include <algorithm>
#include <string>

namespace velmo::app {
namespace {

std::string ToUtf8(const std::wstring& text) {
    if (text.empty()) {
        return {};
    }
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(std::max(length, 0)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), length, nullptr, nullptr);
    return utf8;
}

bool IsContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

void StoreCredential(const std::wstring& text, std::span<char> field) {
    std::fill(field.begin(), field.end(), '\0');
    if (field.size() < 2) {
        return;
    }
    const std::string utf8 = ToUtf8(text);
    // The conversion may use all but the field's last byte, terminator included.
    std::size_t length = std::min(utf8.size(), field.size() - 2);
    while (length > 0 && length < utf8.size() && IsContinuationByte(utf8[length])) {
        --length;
    }
    std::copy_n(utf8.begin(), length, field.begin());
}

}  // namespace velmo::app

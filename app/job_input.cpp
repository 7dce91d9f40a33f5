#include "app/job_input.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "records/text_field.h"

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

}  // namespace

void StoreCredential(const std::wstring& text, std::span<char> field) {
    // The conversion may use all but the field's last byte, terminator included.
    CopyField(field, ToUtf8(text), field.size() < 2 ? 0 : field.size() - 2);
}

}  // namespace velmo::app

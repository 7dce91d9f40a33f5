#include "app/job_input.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "records/gadget_record.h"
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

bool StoreCredential(const std::wstring& text, std::span<char> field) {
    const std::string utf8 = ToUtf8(text);
    const std::size_t room = field.empty() ? 0 : std::min(kMaxCredentialBytes, field.size() - 1);
    if (utf8.size() > room) {
        CopyField(field, {});
        return false;
    }
    CopyField(field, utf8);
    return true;
}

}  // namespace velmo::app

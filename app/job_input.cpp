#include "app/job_input.h"

#include <algorithm>
#include <string>

#include "records/gadget_record.h"
#include "records/text_field.h"
#include "win/wide_text.h"

namespace velmo::app {

using records::CopyField;
using records::kMaxCredentialBytes;

bool StoreCredential(const std::wstring& text, std::span<char> field) {
    const std::string utf8 = win::Utf8FromWide(text);
    const std::size_t room = field.empty() ? 0 : std::min(kMaxCredentialBytes, field.size() - 1);
    if (utf8.size() > room) {
        CopyField(field, {});
        return false;
    }
    CopyField(field, utf8);
    return true;
}

}  // namespace velmo::app

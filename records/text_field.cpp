#include "records/text_field.h"

#include <algorithm>

namespace velmo::records {
namespace {

// Length of the UTF-8 sequence that the lead byte announces; 1 for anything
// that is not a multi-byte lead.
std::size_t SequenceLength(char lead) {
    const auto byte = static_cast<unsigned char>(lead);
    if ((byte & 0xE0) == 0xC0) {
        return 2;
    }
    if ((byte & 0xF0) == 0xE0) {
        return 3;
    }
    if ((byte & 0xF8) == 0xF0) {
        return 4;
    }
    return 1;
}

// Moves a cut at `limit` back to the start of a character that would
// otherwise be split there.
std::size_t CutBeforeSplitCharacter(std::string_view text, std::size_t limit) {
    if (limit >= text.size() || !IsUtf8ContinuationByte(text[limit])) {
        return limit;
    }
    for (std::size_t back = 1; back <= 3 && back <= limit; ++back) {
        const std::size_t start = limit - back;
        if (!IsUtf8ContinuationByte(text[start])) {
            return start + SequenceLength(text[start]) > limit ? start : limit;
        }
    }
    return limit;
}

}  // namespace

bool IsUtf8ContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

void CopyField(std::span<char> field, std::string_view text, std::size_t max_bytes) {
    std::fill(field.begin(), field.end(), '\0');
    if (field.empty()) {
        return;
    }
    const std::size_t length = CutBeforeSplitCharacter(text, std::min({text.size(), field.size() - 1, max_bytes}));
    std::copy_n(text.begin(), length, field.begin());
}

std::string_view FieldText(std::span<const char> field) {
    return std::string_view(field.data(), std::find(field.begin(), field.end(), '\0') - field.begin());
}

}  // namespace velmo::records

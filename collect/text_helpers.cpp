#include "collect/text_helpers.h"

#include <algorithm>
#include <limits>

#include "collect/step_failure.h"

namespace velmo {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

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
    if (limit >= text.size() || !IsContinuationByte(text[limit])) {
        return limit;
    }
    for (std::size_t back = 1; back <= 3 && back <= limit; ++back) {
        const std::size_t start = limit - back;
        if (!IsContinuationByte(text[start])) {
            return start + SequenceLength(text[start]) > limit ? start : limit;
        }
    }
    return limit;
}

}  // namespace

std::optional<std::size_t> FindMarker(std::string_view text, std::string_view marker, std::size_t from) {
    const std::size_t position = text.find(marker, from);
    if (position == std::string_view::npos) {
        return std::nullopt;
    }
    return position;
}

std::optional<std::size_t> FirstDigit(std::string_view text, std::size_t from) {
    const std::size_t position = text.find_first_of("0123456789", from);
    if (position == std::string_view::npos) {
        return std::nullopt;
    }
    return position;
}

std::size_t RequiredMarker(std::string_view text, std::string_view marker, std::size_t from) {
    const auto position = FindMarker(text, marker, from);
    if (!position) {
        throw StepFailure("marker not found");
    }
    return *position;
}

std::size_t RequiredDigit(std::string_view text, std::size_t from) {
    const auto digit = FirstDigit(text, from);
    if (!digit) {
        throw StepFailure("no digit");
    }
    return *digit;
}

std::int32_t ReadNumber(std::string_view text, std::size_t from, std::size_t width) {
    const std::string_view piece = text.substr(std::min(from, text.size()), width);
    std::size_t i = 0;
    while (i < piece.size() && IsBlank(piece[i])) {
        ++i;
    }
    bool negative = false;
    if (i < piece.size() && (piece[i] == '+' || piece[i] == '-')) {
        negative = piece[i] == '-';
        ++i;
    }
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    for (; i < piece.size() && IsDigit(piece[i]); ++i) {
        magnitude = std::min(magnitude * 10 + (piece[i] - '0'), kLimit);
    }
    if (negative) {
        return static_cast<std::int32_t>(-magnitude);
    }
    return static_cast<std::int32_t>(std::min(magnitude, kLimit - 1));
}

std::int32_t ReadFigure(std::string_view text, std::size_t from) {
    constexpr std::size_t kFigureWidth = 3;
    return ReadNumber(text, from, kFigureWidth);
}

std::int32_t FirstNumberAfter(std::string_view text, std::string_view marker, std::size_t width) {
    return ReadNumber(text, RequiredDigit(text, RequiredMarker(text, marker)), width);
}

std::string LettersAfter(std::string_view text, std::string_view marker) {
    constexpr std::size_t kMaxLetters = 255;
    const std::size_t start = RequiredMarker(text, marker) + marker.size();
    std::string letters;
    for (std::size_t i = start; i < text.size() && IsLetter(text[i]) && letters.size() < kMaxLetters; ++i) {
        letters += text[i];
    }
    return letters;
}

void CopyField(std::span<char> field, std::string_view text) {
    std::fill(field.begin(), field.end(), '\0');
    if (field.empty()) {
        return;
    }
    const std::size_t length = CutBeforeSplitCharacter(text, std::min(text.size(), field.size() - 1));
    std::copy_n(text.begin(), length, field.begin());
}

std::string_view FieldText(std::span<const char> field) {
    return std::string_view(field.data(), std::find(field.begin(), field.end(), '\0') - field.begin());
}

}  // namespace velmo

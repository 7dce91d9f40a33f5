/*
 * Finds markers and digits in page text and turns what follows into bounded numbers or letters.
 * FindMarker and FirstDigit report absence as nullopt, the Required forms turn it into
 * StepFailure, and FirstNumberAfter and LettersAfter build on those. Positions count from the
 * start of the whole text, so one result can serve as the `from` of the next search.
 */
#include "collect/text_helpers.h"

#include <algorithm>
#include <limits>

#include "collect/step_failure.h"

namespace velmo::collect {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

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

// The width covers blanks and the sign as well as the digits: with width 3, " 125" gives 12. A
// piece without a number gives 0, not an error.
std::int32_t ReadNumber(std::string_view text, std::size_t from, std::size_t width) {
    // substr throws for a start past the end; the min turns such a start into an empty piece,
    // which reads as 0.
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
    // One above the 32-bit maximum, so that "-2147483648" keeps its full magnitude. A positive
    // number is cut to 2147483647 at the end, and clamping at each digit keeps long runs from
    // overflowing.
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
    // Text beyond the third byte is ignored: "87%" gives 87, but "1234" gives 123.
    return ReadNumber(text, from, kFigureWidth);
}

std::int32_t FirstNumberAfter(std::string_view text, std::string_view marker, std::size_t width) {
    // The digit search begins at the marker's first byte, so a marker must not contain a digit
    // itself. For "profile/42" and the marker "profile" the result is 42.
    return ReadNumber(text, RequiredDigit(text, RequiredMarker(text, marker)), width);
}

std::string LettersAfter(std::string_view text, std::string_view marker) {
    constexpr std::size_t kMaxLetters = 255;
    // The letters must follow the marker directly: "flags/it.png" with "flags/" gives "it", while
    // any other byte in that place gives an empty string.
    const std::size_t start = RequiredMarker(text, marker) + marker.size();
    std::string letters;
    for (std::size_t i = start; i < text.size() && IsLetter(text[i]) && letters.size() < kMaxLetters; ++i) {
        letters += text[i];
    }
    return letters;
}

}  // namespace velmo::collect

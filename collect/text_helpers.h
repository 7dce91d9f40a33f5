#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velmo {

// First occurrence of the marker at or after `from`, byte for byte.
std::optional<std::size_t> FindMarker(std::string_view text, std::string_view marker, std::size_t from = 0);

// First byte of "0123456789" at or after `from`.
std::optional<std::size_t> FirstDigit(std::string_view text, std::size_t from = 0);

// Converts at most `width` bytes from `from` as a decimal integer: leading
// blanks skipped, an optional sign, digits up to the first other byte; 0 when
// there is no digit, the 32-bit limit when the value lies beyond it.
std::int32_t ReadNumber(std::string_view text, std::size_t from, std::size_t width);

// The number that starts at the first digit at or after the marker, read over
// at most `width` bytes. Throws StepFailure when the marker or a digit after
// it is missing.
std::int32_t FirstNumberAfter(std::string_view text, std::string_view marker, std::size_t width);

// The run of ASCII letters right after the marker (at most 255), possibly
// empty. Throws StepFailure when the marker is missing.
std::string LettersAfter(std::string_view text, std::string_view marker);

// Zeroes the field and copies as much of the text as fits before its last
// byte, which stays 0. The cut never splits a UTF-8 character: a character
// that would not fit whole is left out.
void CopyField(std::span<char> field, std::string_view text);

}  // namespace velmo

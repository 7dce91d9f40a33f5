#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmo::collect {

// First occurrence of the marker at or after `from`, byte for byte.
std::optional<std::size_t> FindMarker(std::string_view text, std::string_view marker, std::size_t from = 0);

// First byte of "0123456789" at or after `from`.
std::optional<std::size_t> FirstDigit(std::string_view text, std::size_t from = 0);

// Like FindMarker and FirstDigit, but a missing marker or digit fails the
// page step's attempt (StepFailure).
std::size_t RequiredMarker(std::string_view text, std::string_view marker, std::size_t from = 0);
std::size_t RequiredDigit(std::string_view text, std::size_t from = 0);

// Converts at most `width` bytes from `from` as a decimal integer: leading
// blanks skipped, an optional sign, digits up to the first other byte; 0 when
// there is no digit, the 32-bit limit when the value lies beyond it.
std::int32_t ReadNumber(std::string_view text, std::size_t from, std::size_t width);

// A small figure of a page (a skill, a level, a wear, a temperature): the
// number read over three bytes from `from`.
std::int32_t ReadFigure(std::string_view text, std::size_t from = 0);

// The number that starts at the first digit at or after the marker, read over
// at most `width` bytes. Throws StepFailure when the marker or a digit after
// it is missing.
std::int32_t FirstNumberAfter(std::string_view text, std::string_view marker, std::size_t width);

// The run of ASCII letters right after the marker (at most 255), possibly
// empty. Throws StepFailure when the marker is missing.
std::string LettersAfter(std::string_view text, std::string_view marker);

}  // namespace velmo::collect

#pragma once

#include <cstddef>
#include <limits>
#include <span>
#include <string_view>

namespace velmo::records {

bool IsUtf8ContinuationByte(char byte);

// Zeroes the field and copies as much of the text as fits before its last
// byte, which stays 0, and at most `max_bytes` of it. The cut never splits a
// UTF-8 character: a character that would not fit whole is left out.
void CopyField(std::span<char> field, std::string_view text,
               std::size_t max_bytes = std::numeric_limits<std::size_t>::max());

// The text of a zero-terminated field (all of it when no terminator).
std::string_view FieldText(std::span<const char> field);

}  // namespace velmo::records

#pragma once

#include <windows.h>

#include <chrono>
#include <optional>
#include <string>

namespace velmo::win {

// Runs `program` with `arguments` inside `job` (see StartInJob) and gives
// what it wrote to its standard output and error, at most `max_bytes`, once
// it has ended; nothing when it cannot start or has not ended within
// `limit`, in which case it is terminated.
std::optional<std::string> RunForOutput(HANDLE job, const std::wstring& program, const std::wstring& arguments,
                                        std::chrono::milliseconds limit, std::size_t max_bytes = 4096);

}  // namespace velmo::win

#pragma once

#include <windows.h>

#include <chrono>
#include <optional>
#include <string>

namespace velmo::win {

// How a program run for its output went.
struct ProgramRun {
    // What it wrote to its standard output and error, at most the bytes
    // asked for, once it ended; nothing when it did not start, or did not
    // end within its limit and was terminated.
    std::optional<std::string> output;
    // Why Windows did not start it, such as an antivirus program's refusal;
    // ERROR_SUCCESS when it started.
    DWORD start_error = ERROR_SUCCESS;
};

// Runs `program` with `arguments` inside `job` (see StartInJob) for at most
// `limit`, keeping at most `max_bytes` of what it writes.
ProgramRun RunForOutput(HANDLE job, const std::wstring& program, const std::wstring& arguments,
                        std::chrono::milliseconds limit, std::size_t max_bytes = 4096);

}  // namespace velmo::win

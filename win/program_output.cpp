#include "win/program_output.h"

#include <array>

#include "win/child_process.h"
#include "win/handles.h"

namespace velmo::win {
namespace {

constexpr DWORD kPollMs = 20;

// Reads what is waiting without blocking: a grandchild that keeps the pipe
// open must not hold the caller past its limit.
void ReadAvailable(HANDLE pipe, std::string& output, std::size_t max_bytes) {
    DWORD waiting = 0;
    while (PeekNamedPipe(pipe, nullptr, 0, nullptr, &waiting, nullptr) && waiting > 0) {
        std::array<char, 1024> chunk{};
        DWORD read = 0;
        if (!ReadFile(pipe, chunk.data(), static_cast<DWORD>(chunk.size()), &read, nullptr) || read == 0) {
            return;
        }
        output.append(chunk.data(), std::min<std::size_t>(read, max_bytes - std::min(max_bytes, output.size())));
    }
}

}  // namespace

std::optional<std::string> RunForOutput(HANDLE job, const std::wstring& program, const std::wstring& arguments,
                                        std::chrono::milliseconds limit, std::size_t max_bytes) {
    SECURITY_ATTRIBUTES inheritable{sizeof(inheritable), nullptr, TRUE};
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    if (!CreatePipe(&read_end, &write_end, &inheritable, 0)) {
        return std::nullopt;
    }
    const ScopedHandle reader(read_end);
    ScopedHandle writer(write_end);
    SetHandleInformation(reader.Get(), HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = writer.Get();
    startup.hStdError = writer.Get();
    const std::optional<ChildProcess> child = StartInJob(job, program, arguments, startup);
    // Only the child may hold the write end now, so the pipe ends with it.
    writer = ScopedHandle();
    if (!child) {
        return std::nullopt;
    }
    std::string output;
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(limit.count());
    while (WaitForSingleObject(child->process.Get(), kPollMs) == WAIT_TIMEOUT) {
        ReadAvailable(reader.Get(), output, max_bytes);
        if (GetTickCount64() >= deadline) {
            TerminateProcess(child->process.Get(), 1);
            return std::nullopt;
        }
    }
    ReadAvailable(reader.Get(), output, max_bytes);
    return output;
}

}  // namespace velmo::win

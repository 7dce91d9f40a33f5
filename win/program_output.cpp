#include "win/program_output.h"

#include <algorithm>
#include <array>
#include <utility>

#include "win/child_process.h"
#include "win/handles.h"

namespace velmo::win {
namespace {

constexpr DWORD kPollMs = 20;

// Reads what is waiting in the pipe when it is called, and no more, without
// blocking: a grandchild that keeps the pipe open, or a child that writes
// without end, must not keep the caller from its deadline.
void ReadWaiting(HANDLE pipe, std::string& output, std::size_t max_bytes) {
    DWORD waiting = 0;
    if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &waiting, nullptr)) {
        return;
    }
    std::array<char, 1024> chunk{};
    while (waiting > 0) {
        DWORD read = 0;
        const DWORD wanted = std::min<DWORD>(waiting, static_cast<DWORD>(chunk.size()));
        if (!ReadFile(pipe, chunk.data(), wanted, &read, nullptr) || read == 0) {
            return;
        }
        waiting -= read;
        output.append(chunk.data(), std::min<std::size_t>(read, max_bytes - std::min(max_bytes, output.size())));
    }
}

}  // namespace

ProgramRun RunForOutput(HANDLE job, const std::wstring& program, const std::wstring& arguments,
                        std::chrono::milliseconds limit, std::size_t max_bytes) {
    SECURITY_ATTRIBUTES inheritable{sizeof(inheritable), nullptr, TRUE};
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    if (!CreatePipe(&read_end, &write_end, &inheritable, 0)) {
        return ProgramRun{std::nullopt, GetLastError()};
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
    const DWORD start_error = child ? ERROR_SUCCESS : GetLastError();
    // Only the child may hold the write end now, so the pipe ends with it.
    writer = ScopedHandle();
    if (!child) {
        return ProgramRun{std::nullopt, start_error};
    }
    std::string output;
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(limit.count());
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        const DWORD wait = now >= deadline ? 0 : static_cast<DWORD>(std::min<ULONGLONG>(kPollMs, deadline - now));
        if (WaitForSingleObject(child->process.Get(), wait) != WAIT_TIMEOUT) {
            break;
        }
        ReadWaiting(reader.Get(), output, max_bytes);
        if (GetTickCount64() >= deadline) {
            TerminateProcess(child->process.Get(), 1);
            return ProgramRun{};
        }
    }
    ReadWaiting(reader.Get(), output, max_bytes);
    return ProgramRun{std::move(output)};
}

}  // namespace velmo::win

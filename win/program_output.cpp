#include "win/program_output.h"

#include <algorithm>
#include <utility>

#include "win/output_pipe.h"

namespace velmo::win {
namespace {

constexpr DWORD kPollMs = 20;

}  // namespace

ProgramRun RunForOutput(HANDLE job, const std::wstring& program, const std::wstring& arguments,
                        std::chrono::milliseconds limit, std::size_t max_bytes) {
    const std::optional<ChildWithOutput> started =
        StartWithOutput({job}, program, arguments, OutputStreams::kOutputAndError);
    if (!started) {
        return ProgramRun{std::nullopt, GetLastError()};
    }
    std::string output;
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(limit.count());
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        const DWORD wait = now >= deadline ? 0 : static_cast<DWORD>(std::min<ULONGLONG>(kPollMs, deadline - now));
        if (WaitForSingleObject(started->child.process.Get(), wait) != WAIT_TIMEOUT) {
            break;
        }
        ReadWaiting(started->output.Get(), output, max_bytes);
        if (GetTickCount64() >= deadline) {
            TerminateProcess(started->child.process.Get(), 1);
            return ProgramRun{};
        }
    }
    ReadWaiting(started->output.Get(), output, max_bytes);
    return ProgramRun{std::move(output)};
}

}  // namespace velmo::win

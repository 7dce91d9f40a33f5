#include "win/output_pipe.h"

#include <algorithm>
#include <array>

namespace velmo::win {
namespace {

constexpr std::size_t kChunkBytes = 4096;
// Between the cancels of a drain's read at its end: a cancel that comes just
// before the thread starts its read finds nothing to cancel.
constexpr DWORD kCancelAgainMs = 10;

}  // namespace

std::optional<ChildWithOutput> StartWithOutput(std::initializer_list<HANDLE> jobs, const std::wstring& program,
                                               const std::wstring& arguments, OutputStreams streams) {
    SECURITY_ATTRIBUTES inheritable{sizeof(inheritable), nullptr, TRUE};
    HANDLE read_end = nullptr;
    HANDLE write_end = nullptr;
    if (!CreatePipe(&read_end, &write_end, &inheritable, 0)) {
        return std::nullopt;
    }
    ScopedHandle reader(read_end);
    ScopedHandle writer(write_end);
    SetHandleInformation(reader.Get(), HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = writer.Get();
    startup.hStdError = streams == OutputStreams::kOutputAndError ? writer.Get() : nullptr;
    std::optional<ChildProcess> child = StartInJob(jobs, program, arguments, startup);
    // Only the child may hold the write end now, so the pipe ends with it.
    const DWORD error = GetLastError();
    writer = ScopedHandle();
    if (!child) {
        SetLastError(error);
        return std::nullopt;
    }
    return ChildWithOutput{std::move(*child), std::move(reader)};
}

bool ReadWaiting(HANDLE pipe, std::string& output, std::size_t max_bytes) {
    DWORD waiting = 0;
    if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &waiting, nullptr)) {
        return false;
    }
    std::array<char, 1024> chunk{};
    while (waiting > 0) {
        DWORD read = 0;
        const DWORD wanted = std::min<DWORD>(waiting, static_cast<DWORD>(chunk.size()));
        if (!ReadFile(pipe, chunk.data(), wanted, &read, nullptr) || read == 0) {
            return false;
        }
        waiting -= read;
        output.append(chunk.data(), std::min<std::size_t>(read, max_bytes - std::min(max_bytes, output.size())));
    }
    return true;
}

OutputDrain::OutputDrain(ScopedHandle pipe, std::size_t max_bytes)
    : pipe_(std::move(pipe)),
      max_bytes_(max_bytes),
      arrival_(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      thread_(CreateThread(nullptr, 0, Drain, this, 0, nullptr)) {}

OutputDrain::~OutputDrain() {
    stopping_ = true;
    while (thread_ && WaitForSingleObject(thread_.Get(), 0) == WAIT_TIMEOUT) {
        CancelSynchronousIo(thread_.Get());
        WaitForSingleObject(thread_.Get(), kCancelAgainMs);
    }
}

std::string OutputDrain::Text() const {
    const std::lock_guard lock(mutex_);
    return kept_;
}

DWORD WINAPI OutputDrain::Drain(void* drain) noexcept {
    // Should the text not fit in memory, the pipe is no longer read; the
    // owner then waits in vain for what it looks for.
    try {
        static_cast<OutputDrain*>(drain)->DrainUntilStopped();
    } catch (...) {
    }
    return 0;
}

void OutputDrain::DrainUntilStopped() {
    std::array<char, kChunkBytes> chunk{};
    while (!stopping_) {
        DWORD read = 0;
        const bool open = ReadFile(pipe_.Get(), chunk.data(), static_cast<DWORD>(chunk.size()), &read, nullptr);
        ++wakeups_;
        if (!open || stopping_) {
            return;
        }
        const std::lock_guard lock(mutex_);
        const std::size_t room = max_bytes_ - std::min(max_bytes_, kept_.size());
        if (room > 0 && read > 0) {
            kept_.append(chunk.data(), std::min<std::size_t>(read, room));
            SetEvent(arrival_.Get());
        }
    }
}

}  // namespace velmo::win

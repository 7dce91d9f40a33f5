#include "win/output_pipe.h"

#include <algorithm>
#include <array>

namespace velmo::win {
namespace {

// How often a drain looks into its pipe while it finds it empty: a reader
// waits at most this long for a line.
constexpr DWORD kDrainPollMs = 50;

}  // namespace

std::optional<ChildWithOutput> StartWithOutput(HANDLE job, const std::wstring& program, const std::wstring& arguments,
                                               OutputStreams streams) {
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
    std::optional<ChildProcess> child = StartInJob(job, program, arguments, startup);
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
      stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      thread_(CreateThread(nullptr, 0, Drain, this, 0, nullptr)) {}

OutputDrain::~OutputDrain() {
    SetEvent(stop_.Get());
    WaitForSingleObject(thread_.Get(), INFINITE);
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
    std::string read;
    for (;;) {
        read.clear();
        const bool open = ReadWaiting(pipe_.Get(), read, max_bytes_);
        if (!read.empty()) {
            const std::lock_guard lock(mutex_);
            const std::size_t room = max_bytes_ - std::min(max_bytes_, kept_.size());
            if (room > 0) {
                kept_.append(read, 0, room);
                SetEvent(arrival_.Get());
            }
        }
        // While the child writes, the pipe is read as fast as it fills.
        const DWORD pause = read.empty() ? kDrainPollMs : 0;
        if (!open || WaitForSingleObject(stop_.Get(), pause) != WAIT_TIMEOUT) {
            return;
        }
    }
}

}  // namespace velmo::win

#pragma once

#include <windows.h>

#include <atomic>
#include <cstddef>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <string>

#include "win/child_process.h"
#include "win/handles.h"

namespace velmo::win {

// Which of a child's streams go into its output pipe.
enum class OutputStreams { kStandardOutput, kOutputAndError };

// A started child and the read end of the pipe its output goes into. Only the
// child holds the write end, so the pipe ends once the child, and whatever
// inherited that end from it, have.
struct ChildWithOutput {
    ChildProcess child;
    ScopedHandle output;
};

// Starts `program` as StartInJob does, its `streams` into a new pipe. When
// nothing is started, GetLastError tells why.
std::optional<ChildWithOutput> StartWithOutput(std::initializer_list<HANDLE> jobs, const std::wstring& program,
                                               const std::wstring& arguments, OutputStreams streams);

// Appends what is waiting in `pipe` when it is called, and no more, without
// blocking: a grandchild that keeps the pipe open, or a child that writes
// without end, must not keep the caller. `output` keeps at most `max_bytes`;
// what is beyond is read and dropped. False once the pipe has ended.
bool ReadWaiting(HANDLE pipe, std::string& output, std::size_t max_bytes);

// Reads a child's output pipe on a thread of its own for as long as this
// lives, so that the child never waits on a full pipe. The first `max_bytes`
// are kept for the owner to read; the rest is dropped. The thread sleeps in
// its read until output comes or the pipe ends, and its end cancels that
// read: a grandchild that still holds the pipe cannot keep it.
class OutputDrain {
public:
    OutputDrain(ScopedHandle pipe, std::size_t max_bytes);
    ~OutputDrain();
    OutputDrain(const OutputDrain&) = delete;
    OutputDrain& operator=(const OutputDrain&) = delete;

    // What was kept so far.
    std::string Text() const;
    // Signalled whenever more was kept; reset by the wait that sees it.
    HANDLE Arrival() const { return arrival_.Get(); }
    // How often its thread has woken so far: once for each piece of output,
    // never while the child is silent, which a driver is for hours.
    int Wakeups() const { return wakeups_; }

private:
    static DWORD WINAPI Drain(void* drain) noexcept;
    void DrainUntilStopped();

    ScopedHandle pipe_;
    std::size_t max_bytes_;
    mutable std::mutex mutex_;
    std::string kept_;
    ScopedHandle arrival_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> wakeups_{0};
    // Last: the thread uses everything above until it has ended.
    ScopedHandle thread_;
};

}  // namespace velmo::win

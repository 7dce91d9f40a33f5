#include "app/driver_process.h"

#include "driver/listening_address.h"
#include "driver/listening_line.h"
#include "win/child_process.h"

namespace velmo::app {
namespace {

using std::chrono::milliseconds;

constexpr DWORD kEndWaitMs = 2000;
// Far more than the lines a driver writes as it starts; what follows is only
// drained.
constexpr std::size_t kKeptOutput = 4096;

}  // namespace

DriverStart DriverProcess::Start(HANDLE job, const std::filesystem::path& file, std::optional<int> port) {
    win::ScopedHandle own_job = win::KillOnCloseJob();
    auto started =
        win::StartWithOutput({job, own_job.Get()}, file.wstring(), L"--port=" + std::to_wstring(port.value_or(0)),
                             win::OutputStreams::kStandardOutput);
    if (!started) {
        return DriverStart{std::nullopt, GetLastError()};
    }
    return DriverStart{DriverProcess(file, std::move(own_job), std::move(*started), port)};
}

DriverProcess::DriverProcess(std::filesystem::path file, win::ScopedHandle job, win::ChildWithOutput started,
                             std::optional<int> port)
    : file_(std::move(file)),
      job_(std::move(job)),
      thread_(std::move(started.child.thread)),
      process_(std::move(started.child.process)),
      given_port_(port),
      output_(std::make_unique<win::OutputDrain>(std::move(started.output), kKeptOutput)) {}

DriverProcess::~DriverProcess() {
    // Ends the driver and every browser it started, also a hung one.
    job_ = win::ScopedHandle();
    if (process_) {
        // Also where it could not be put in a job of its own.
        TerminateProcess(process_.Get(), 0);
        // Until it has gone it holds its file and its folder.
        WaitForSingleObject(process_.Get(), kEndWaitMs);
    }
}

bool DriverProcess::Running() const { return WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT; }

DriverAnswer DriverProcess::AwaitListening(milliseconds limit, const ListenerTable& listeners) {
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(limit.count());
    for (;;) {
        if (const auto line = driver::ReadListeningLine(output_->Text())) {
            const std::optional<int> port = given_port_ ? given_port_ : line->port;
            if (!port) {
                return DriverAnswer::kSilent;
            }
            const auto address = driver::ListeningAddress(listeners(), GetProcessId(process_.Get()), *port);
            if (!address) {
                return DriverAnswer::kNotItsOwn;
            }
            address_ = *address;
            return DriverAnswer::kListening;
        }
        const ULONGLONG now = GetTickCount64();
        if (!Running()) {
            return DriverAnswer::kEnded;
        }
        if (now >= deadline) {
            return DriverAnswer::kSilent;
        }
        const HANDLE events[] = {output_->Arrival(), process_.Get()};
        WaitForMultipleObjects(2, events, FALSE, static_cast<DWORD>(deadline - now));
    }
}

}  // namespace velmo::app

#include "app/driver_process.h"

#include "win/child_process.h"
#include "win/http_download.h"
#include "win/wide_text.h"

namespace velmo::app {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kRetryPause{100};
constexpr DWORD kEndWaitMs = 2000;
constexpr win::DownloadLimits kStatusLimits{milliseconds(1000), milliseconds(2000), milliseconds(2000), 64 * 1024};

}  // namespace

DriverStart DriverProcess::Start(HANDLE job, const std::filesystem::path& file, int port) {
    STARTUPINFOW startup{};
    auto started = win::StartInJob(job, file.wstring(), L"--port=" + std::to_wstring(port), startup);
    if (!started) {
        return DriverStart{std::nullopt, GetLastError()};
    }
    return DriverStart{DriverProcess(std::move(started->process), std::move(started->thread), port)};
}

DriverProcess::~DriverProcess() {
    if (process_) {
        TerminateProcess(process_.Get(), 0);
        // Until it has gone it holds its file and its folder.
        WaitForSingleObject(process_.Get(), kEndWaitMs);
    }
}

bool DriverProcess::Running() const { return WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT; }

DriverAnswer DriverProcess::AwaitAnswer(milliseconds limit) const {
    const std::wstring origin = L"http://" + win::WidenAscii(Address().c_str()) + L"/";
    const std::wstring own_port[] = {origin};
    const std::wstring status = origin + L"status";
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(limit.count());
    for (;;) {
        // Whoever answers, or holds the request, the driver must still run
        // after it: another program on the port is never taken for it.
        const bool answered = win::DownloadText(status, own_port, kStatusLimits).has_value();
        if (!Running()) {
            return DriverAnswer::kEnded;
        }
        if (answered) {
            return DriverAnswer::kAnswered;
        }
        if (GetTickCount64() >= deadline) {
            return DriverAnswer::kSilent;
        }
        Sleep(static_cast<DWORD>(kRetryPause.count()));
    }
}

}  // namespace velmo::app

#include "app/driver_process.h"

#include "win/child_process.h"

namespace velmo::app {

std::optional<DriverProcess> DriverProcess::Start(win::ScopedHandle job, const std::filesystem::path& file) {
    STARTUPINFOW startup{};
    auto started = win::StartInJob(job.Get(), file.wstring(), L"", startup);
    if (!started) {
        return std::nullopt;
    }
    return DriverProcess(std::move(job), std::move(started->process), std::move(started->thread));
}

DriverProcess::~DriverProcess() {
    if (process_) {
        TerminateProcess(process_.Get(), 0);
    }
}

}  // namespace velmo::app

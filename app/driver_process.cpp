#include "app/driver_process.h"

namespace velmo::app {
namespace {

// A job that ends its processes when its last handle closes, which the
// system does for a program that crashes or is killed. Without one the
// driver starts as before.
win::ScopedHandle KillOnCloseJob() {
    win::ScopedHandle job(CreateJobObjectW(nullptr, nullptr));
    if (!job) {
        return job;
    }
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(job.Get(), JobObjectExtendedLimitInformation, &limits, sizeof(limits))) {
        return {};
    }
    return job;
}

}  // namespace

std::optional<DriverProcess> DriverProcess::Start() {
    win::ScopedHandle job = KillOnCloseJob();
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION created{};
    // Suspended until it is in the job, so that every browser it starts is too.
    if (!CreateProcessW(L"driver.exe", nullptr, nullptr, nullptr, FALSE, CREATE_NO_WINDOW | CREATE_SUSPENDED, nullptr,
                        nullptr, &startup, &created)) {
        return std::nullopt;
    }
    if (job && !AssignProcessToJobObject(job.Get(), created.hProcess)) {
        job = {};
    }
    ResumeThread(created.hThread);
    return DriverProcess(std::move(job), created.hProcess, created.hThread);
}

DriverProcess::~DriverProcess() {
    if (process_) {
        TerminateProcess(process_.Get(), 0);
    }
}

}  // namespace velmo::app

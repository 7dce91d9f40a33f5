#include "app/driver_process.h"

namespace velmo::app {

std::optional<DriverProcess> DriverProcess::Start() {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION created{};
    if (!CreateProcessW(L"driver.exe", nullptr, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                        &created)) {
        return std::nullopt;
    }
    return DriverProcess(created.hProcess, created.hThread);
}

DriverProcess::~DriverProcess() {
    if (process_) {
        TerminateProcess(process_.Get(), 0);
    }
}

}  // namespace velmo::app

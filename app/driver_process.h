#pragma once

#include <filesystem>
#include <optional>
#include <utility>

#include "win/handles.h"

namespace velmo::app {

// The browser driver, running with its default settings (it listens on
// localhost:9515). It is terminated when this goes, so it lives exactly as
// long as the program's main loop; where job objects exist, the driver and
// its browsers also end with the program when it crashes or is killed.
class DriverProcess {
public:
    // Starts `file` in `job`, a kill-on-close job (or none where none can be
    // made), which the driver then owns.
    static std::optional<DriverProcess> Start(win::ScopedHandle job, const std::filesystem::path& file);

    ~DriverProcess();
    DriverProcess(DriverProcess&&) = default;
    DriverProcess& operator=(DriverProcess&&) = delete;
    DriverProcess(const DriverProcess&) = delete;
    DriverProcess& operator=(const DriverProcess&) = delete;

private:
    DriverProcess(win::ScopedHandle job, win::ScopedHandle process, win::ScopedHandle thread)
        : job_(std::move(job)), thread_(std::move(thread)), process_(std::move(process)) {}

    // Declared in this order so that the process handle is closed first and
    // the job, which ends whatever is left in it, last.
    win::ScopedHandle job_;
    win::ScopedHandle thread_;
    win::ScopedHandle process_;
};

}  // namespace velmo::app

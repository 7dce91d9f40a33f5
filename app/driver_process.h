#pragma once

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "win/handles.h"

namespace velmo::app {

struct DriverStart;

// What a freshly started driver did while it was awaited.
enum class DriverAnswer { kAnswered, kEnded, kSilent };

// The browser driver, listening on a loopback port of the program's choice.
// It is terminated when this goes; where job objects exist, the driver and
// its browsers also end with the program when it crashes or is killed.
class DriverProcess {
public:
    // Starts `file` with --port=`port` in `job`, a kill-on-close job that
    // outlives the driver (or none where none can be made).
    static DriverStart Start(HANDLE job, const std::filesystem::path& file, int port);

    ~DriverProcess();
    DriverProcess(DriverProcess&&) = default;
    DriverProcess& operator=(DriverProcess&&) = delete;
    DriverProcess(const DriverProcess&) = delete;
    DriverProcess& operator=(const DriverProcess&) = delete;

    // The address the jobs reach it at: an IPv4 address, so that no other
    // address family, and no other program, is tried.
    std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
    bool Running() const;

    // Waits at most `limit` until the driver answers its status request on
    // its port, or ends, as it does when another program took the port first.
    DriverAnswer AwaitAnswer(std::chrono::milliseconds limit) const;

private:
    DriverProcess(win::ScopedHandle process, win::ScopedHandle thread, int port)
        : thread_(std::move(thread)), process_(std::move(process)), port_(port) {}

    win::ScopedHandle thread_;
    win::ScopedHandle process_;
    int port_;
};

// A started driver, or the system's reason why it could not be started.
struct DriverStart {
    std::optional<DriverProcess> process;
    DWORD error = ERROR_SUCCESS;
};

}  // namespace velmo::app

#pragma once

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "win/handles.h"
#include "win/output_pipe.h"
#include "win/tcp_listeners.h"

namespace velmo::app {

struct DriverStart;

// What a freshly started driver said on its output while it was awaited.
enum class DriverAnswer {
    // That it listens: on the port it named, or on the one it was given.
    kListening,
    // Nothing: it ended, as one does that found its port taken.
    kEnded,
    // Neither within the limit, or, told to pick its own port, not which.
    kSilent,
    // That it listens on a port where another program holds 127.0.0.1, and
    // it does not hold ::1 either.
    kNotItsOwn,
};

// The system's table of listening sockets; tests give one of their own.
using ListenerTable = std::function<std::optional<std::vector<win::TcpListener>>()>;

// The browser driver, listening on a loopback port of its own choice or of
// the program's, in a job of its own that holds every process it starts:
// when this goes, the driver ends and so does every browser it started,
// also one that hangs. Its job is nested in the program's, so that both
// also end with the program when it crashes or is killed. Its standard
// output is read for its whole life.
class DriverProcess {
public:
    // Starts `file` in a job of its own nested in `job`, a kill-on-close job
    // that outlives the driver (or none where none can be made), with
    // --port=`port`, or with --port=0 to have it bind a free port itself and
    // name it.
    static DriverStart Start(HANDLE job, const std::filesystem::path& file, std::optional<int> port);

    ~DriverProcess();
    DriverProcess(DriverProcess&&) = default;
    DriverProcess& operator=(DriverProcess&&) = delete;
    DriverProcess(const DriverProcess&) = delete;
    DriverProcess& operator=(const DriverProcess&) = delete;

    // The address the jobs reach it at, once it has said where it listens:
    // 127.0.0.1 or, where another program holds that, [::1], whichever of
    // its sockets the system's table names as the driver's, so that no
    // other program is tried. Empty before.
    const std::string& Address() const { return address_; }
    const std::filesystem::path& File() const { return file_; }
    bool Running() const;

    // Waits at most `limit` until the driver says on its own output that it
    // listens, or ends, and then finds in `listeners` which loopback address
    // it holds on that port. Nothing is sent to its port: until it has said
    // so, whoever answers there may be another program.
    DriverAnswer AwaitListening(std::chrono::milliseconds limit, const ListenerTable& listeners);

private:
    DriverProcess(std::filesystem::path file, win::ScopedHandle job, win::ChildWithOutput started,
                  std::optional<int> port);

    std::filesystem::path file_;
    // Kill-on-close: closing it ends the driver and all it started.
    win::ScopedHandle job_;
    win::ScopedHandle thread_;
    win::ScopedHandle process_;
    // Only the port it was given, until it has said it listens.
    std::optional<int> given_port_;
    std::string address_;
    std::unique_ptr<win::OutputDrain> output_;
};

// A started driver, or the system's reason why it could not be started.
struct DriverStart {
    std::optional<DriverProcess> process;
    DWORD error = ERROR_SUCCESS;
};

}  // namespace velmo::app

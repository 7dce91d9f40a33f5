#pragma once

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "win/handles.h"
#include "win/output_pipe.h"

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
};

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
    // an IPv4 address, so that no other address family, and no other
    // program, is tried. Empty before.
    std::string Address() const;
    bool Running() const;

    // Waits at most `limit` until the driver says on its own output that it
    // listens, or ends. Nothing is sent to its port: until it has said so,
    // whoever answers there may be another program.
    DriverAnswer AwaitListening(std::chrono::milliseconds limit);

private:
    DriverProcess(win::ScopedHandle job, win::ChildWithOutput started, std::optional<int> port);

    // Kill-on-close: closing it ends the driver and all it started.
    win::ScopedHandle job_;
    win::ScopedHandle thread_;
    win::ScopedHandle process_;
    // Only the port it was given, until it has said it listens.
    std::optional<int> given_port_;
    std::optional<int> listening_port_;
    std::unique_ptr<win::OutputDrain> output_;
};

// A started driver, or the system's reason why it could not be started.
struct DriverStart {
    std::optional<DriverProcess> process;
    DWORD error = ERROR_SUCCESS;
};

}  // namespace velmo::app

#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/driver_process.h"
#include "app/job_driver.h"
#include "driver/chrome_version.h"
#include "driver/matching_driver.h"
#include "win/handles.h"
#include "win/loopback_port.h"

namespace velmo::app {

// How the program starts its driver; tests shorten the limit and pick the
// ports.
struct DriverStartOptions {
    // Long enough for a driver on a busy computer to say where it listens.
    std::chrono::milliseconds answer_limit{5000};
    // For a driver that does not name a port of its own: one free now.
    std::function<std::optional<int>()> free_port = win::FreeLoopbackPort;
    // Where a started driver's sockets are found.
    ListenerTable listeners = win::ListeningSockets;
};

// The program's browser driver: the one made for the installed Chrome,
// started at start-up when there is one or a download is due, else got by
// the first job that needs it. It ends with this, or with the program.
class BrowserDriver final : public JobDriver {
public:
    // `chrome` as start-up found it: when its version is unknown only
    // driver.exe can be started; its chrome.exe is named to the driver
    // wherever the driver would not find it itself.
    BrowserDriver(driver::DriverSources sources, const driver::InstalledChrome& chrome,
                  DriverStartOptions options = {});

    // At start-up, on a worker thread: starts the driver made for Chrome,
    // getting it first when a download is due (its steps told to `report`).
    // Without one the program goes on, and a job gets one; the answer is the
    // message that ends the program, when the driver chosen could not be
    // started or Chrome's version is unknown and driver.exe will not start.
    std::optional<std::wstring> Launch(const StepReporter& report);

    std::vector<std::string> StepsBeforeJob() const override;
    // Before the first job a driver gets, it must have said where it listens.
    DriverReady Ready(const StepReporter& report) override;
    void End() override { process_.reset(); }

private:
    bool Running() const { return process_ && process_->Running(); }
    driver::FoundDriver FindOrDownload(const StepReporter& report) const;
    // The failure message, or nothing once `chosen` runs, picking its own
    // port, and has yet to say which.
    std::optional<std::wstring> Start(driver::ChosenDriver chosen);
    // The failure message, or nothing once the started driver has said where
    // it listens. One that does not name a port of its own, or whose port is
    // another program's on both loopback addresses, is ended and started on
    // a free port of the program's, and once more on another should that one
    // turn out taken.
    std::optional<std::wstring> Confirm();
    // The failure message, or nothing once `file` listens on a free port.
    std::optional<std::wstring> StartOnFreePort(const std::filesystem::path& file);

    // Before the process: it outlives it.
    win::ScopedHandle job_;
    driver::DriverFinder finder_;
    std::optional<int> chrome_major_;
    std::optional<std::filesystem::path> chrome_file_;
    DriverStartOptions options_;
    // The started driver's file, held unchanged until it listens.
    std::optional<driver::ChosenDriver> unconfirmed_;
    std::optional<DriverProcess> process_;
};

// What a job says when it could not download the driver for Chrome's `major`.
std::wstring DriverDownloadFailure(int chrome_major);

}  // namespace velmo::app

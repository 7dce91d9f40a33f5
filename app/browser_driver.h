#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "app/driver_process.h"
#include "app/job_driver.h"
#include "driver/matching_driver.h"
#include "win/handles.h"

namespace velmo::app {

// The program's browser driver: the one made for the installed Chrome,
// started at start-up when there is one or a download is due, else got by
// the first job that needs it. It ends with this, or with the program.
class BrowserDriver final : public JobDriver {
public:
    // `chrome_major`: none when Chrome's version is unknown, and then only
    // driver.exe can be started.
    BrowserDriver(driver::DriverSources sources, std::optional<int> chrome_major);

    // At start-up, on a worker thread: starts the driver made for Chrome,
    // getting it first when a download is due (its steps told to `report`).
    // Without one the program goes on, and a job gets one; the answer is the
    // message that ends the program, when the driver chosen could not be
    // started or Chrome's version is unknown and driver.exe will not start.
    std::optional<std::wstring> Launch(const StepReporter& report);

    std::vector<std::string> StepsBeforeJob() const override;
    // Before the first job a driver gets, it must answer on its port.
    DriverReady Ready(const StepReporter& report) override;

private:
    bool Running() const { return process_ && process_->Running(); }
    driver::FoundDriver FindOrDownload(const StepReporter& report) const;
    // The failure message, or nothing once `chosen` runs, not yet answered.
    std::optional<std::wstring> Start(driver::ChosenDriver chosen);
    // The failure message, or nothing once the started driver has answered
    // (or is still there, silent): one that ended, as when another program
    // took its port first, is started once more on another.
    std::optional<std::wstring> Confirm();

    // Before the process: it outlives it.
    win::ScopedHandle job_;
    driver::DriverFinder finder_;
    std::optional<int> chrome_major_;
    // The started driver's file, held unchanged until it has answered.
    std::optional<driver::ChosenDriver> unconfirmed_;
    std::optional<DriverProcess> process_;
};

// What a job says when it could not download the driver for Chrome's `major`.
std::wstring DriverDownloadFailure(int chrome_major);

}  // namespace velmo::app

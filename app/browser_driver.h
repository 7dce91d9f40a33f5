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
    DriverReady Ready(const StepReporter& report) override;

private:
    bool Running() const { return process_ && process_->Running(); }
    // The failure message, or nothing once `chosen` runs.
    std::optional<std::wstring> Start(const driver::ChosenDriver& chosen);
    std::optional<driver::ChosenDriver> FindOrDownload(const StepReporter& report) const;

    // Before the process: it outlives it.
    win::ScopedHandle job_;
    driver::DriverFinder finder_;
    std::optional<int> chrome_major_;
    std::optional<DriverProcess> process_;
};

// What a job says when it could not download the driver for Chrome's `major`.
std::wstring DriverDownloadFailure(int chrome_major);

}  // namespace velmo::app

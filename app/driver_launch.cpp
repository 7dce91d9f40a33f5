#include "app/driver_launch.h"

#include <chrono>
#include <string_view>
#include <vector>

#include "app/background_work.h"

namespace velmo::app {

std::optional<std::wstring> LaunchDriver(HWND main_window, BrowserDriver& driver, std::optional<int> chrome_major) {
    const std::vector<std::string> names =
        chrome_major ? driver::DriverFinder::DownloadSteps(*chrome_major) : std::vector<std::string>();
    const std::vector<std::string_view> steps(names.begin(), names.end());
    std::optional<std::wstring> failure;
    const bool ran = RunBehindWaitWindow(
        main_window, std::chrono::milliseconds(0),
        [&](const WorkProgress& progress) {
            progress.name_steps(steps);
            failure = driver.Launch(progress.report);
        },
        WaitWindowShows::kAtFirstStep);
    // Where no worker could run, the launch runs here: slower to paint, but
    // the program still gets its driver.
    if (!ran) {
        failure = driver.Launch([](int) {});
    }
    return failure;
}

}  // namespace velmo::app

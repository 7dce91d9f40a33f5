#include "app/driver_launch.h"

#include <chrono>
#include <string_view>
#include <vector>

#include "app/background_work.h"

namespace velmo::app {

std::optional<int> ChromeMajor(const std::optional<std::wstring>& chrome_version) {
    if (!chrome_version) {
        return std::nullopt;
    }
    std::string ascii;
    for (const wchar_t c : *chrome_version) {
        if (c > 0x7f) {
            return std::nullopt;
        }
        ascii += static_cast<char>(c);
    }
    const auto version = driver::ParseVersion(ascii);
    return version ? std::optional(version->Major()) : std::nullopt;
}

std::optional<std::wstring> LaunchDriver(HWND main_window, BrowserDriver& driver, std::optional<int> chrome_major) {
    const std::vector<std::string> names =
        chrome_major ? driver::DriverFinder::DownloadSteps(*chrome_major) : std::vector<std::string>();
    const std::vector<std::string_view> steps(names.begin(), names.end());
    std::optional<std::wstring> failure;
    const bool ran = RunBehindWaitWindow(
        main_window, steps, std::chrono::milliseconds(0),
        [&](const StepReporter& report) { failure = driver.Launch(report); }, WaitWindowShows::kAtFirstStep);
    // Where no worker could run, the launch runs here: slower to paint, but
    // the program still gets its driver.
    if (!ran) {
        failure = driver.Launch([](int) {});
    }
    return failure;
}

}  // namespace velmo::app

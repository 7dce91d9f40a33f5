#include "app/driver_choice.h"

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

driver::ChosenDriver ChooseDriver(HWND main_window, const driver::DriverFinder& finder,
                                  std::optional<int> chrome_major) {
    if (!chrome_major) {
        return finder.Bundled();
    }
    if (auto ready = finder.FindReady(*chrome_major)) {
        return std::move(*ready);
    }
    if (!finder.MayDownload()) {
        return finder.Bundled();
    }
    const std::vector<std::string> names = driver::DriverFinder::DownloadSteps(*chrome_major);
    const std::vector<std::string_view> steps(names.begin(), names.end());
    std::optional<driver::ChosenDriver> downloaded;
    RunBehindWaitWindow(main_window, steps, std::chrono::milliseconds(0),
                        [&](const StepReporter& report) { downloaded = finder.Download(*chrome_major, report); });
    return downloaded ? std::move(*downloaded) : finder.Bundled();
}

}  // namespace velmo::app

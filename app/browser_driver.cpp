#include "app/browser_driver.h"

#include "app/driver_refusal.h"
#include "build_settings.h"
#include "win/child_process.h"
#include "win/loopback_port.h"
#include "win/wide_text.h"

namespace velmo::app {
namespace {

// Long enough for a driver on a busy computer to answer; one that ends in
// this time found its port taken.
constexpr std::chrono::milliseconds kAnswerLimit{5000};
constexpr wchar_t kNotStarted[] = L"ERROR: Failed to initialize WebDriver";

}  // namespace

BrowserDriver::BrowserDriver(driver::DriverSources sources, std::optional<int> chrome_major)
    : job_(win::KillOnCloseJob()), finder_(std::move(sources), job_.Get()), chrome_major_(chrome_major) {}

std::optional<std::wstring> BrowserDriver::Launch(const StepReporter& report) {
    if (!chrome_major_) {
        return Start(finder_.Bundled());
    }
    driver::FoundDriver found = finder_.FindReady(*chrome_major_);
    if (std::holds_alternative<driver::NoDriver>(found) && finder_.MayDownload()) {
        found = finder_.Download(*chrome_major_, report);
    }
    auto* chosen = std::get_if<driver::ChosenDriver>(&found);
    return chosen ? Start(std::move(*chosen)) : std::nullopt;
}

std::vector<std::string> BrowserDriver::StepsBeforeJob() const {
    if (Running() || !chrome_major_) {
        return {};
    }
    return driver::DriverFinder::DownloadSteps(*chrome_major_);
}

DriverReady BrowserDriver::Ready(const StepReporter& report) {
    if (!Running()) {
        process_.reset();
        driver::FoundDriver found = FindOrDownload(report);
        if (const auto* held = std::get_if<driver::HeldDriver>(&found)) {
            return DriverReady{{}, HeldDriverFailure(*held, *chrome_major_)};
        }
        auto* chosen = std::get_if<driver::ChosenDriver>(&found);
        if (!chosen) {
            return DriverReady{{}, DriverDownloadFailure(*chrome_major_)};
        }
        if (auto failure = Start(std::move(*chosen))) {
            return DriverReady{{}, std::move(*failure)};
        }
    }
    if (auto failure = Confirm()) {
        return DriverReady{{}, std::move(*failure)};
    }
    return DriverReady{process_->Address(), {}};
}

driver::FoundDriver BrowserDriver::FindOrDownload(const StepReporter& report) const {
    if (!chrome_major_) {
        return finder_.Bundled();
    }
    driver::FoundDriver found = finder_.FindReady(*chrome_major_);
    return std::holds_alternative<driver::NoDriver>(found) ? finder_.Download(*chrome_major_, report)
                                                           : std::move(found);
}

std::optional<std::wstring> BrowserDriver::Start(driver::ChosenDriver chosen) {
    const std::optional<int> port = win::FreeLoopbackPort();
    if (!port) {
        return kNotStarted;
    }
    DriverStart started = DriverProcess::Start(job_.Get(), chosen.file, *port);
    if (!started.process) {
        return DriverStartFailure(started.error, chosen.file);
    }
    process_.emplace(std::move(*started.process));
    unconfirmed_ = std::move(chosen);
    return std::nullopt;
}

std::optional<std::wstring> BrowserDriver::Confirm() {
    if (!unconfirmed_) {
        return std::nullopt;
    }
    if (process_->AwaitAnswer(kAnswerLimit) == DriverAnswer::kEnded) {
        process_.reset();
        if (auto failure = Start(std::move(*unconfirmed_))) {
            return failure;
        }
        if (process_->AwaitAnswer(kAnswerLimit) == DriverAnswer::kEnded) {
            process_.reset();
            unconfirmed_.reset();
            return kNotStarted;
        }
    }
    unconfirmed_.reset();
    return std::nullopt;
}

std::wstring DriverDownloadFailure(int chrome_major) {
    const std::wstring chrome = L"Chrome " + std::to_wstring(chrome_major);
    return L"ERROR: The driver for " + chrome +
           L" could not be downloaded. Check your internet connection and try again, or download it from " +
           win::WidenAscii(build::kDriverDownloadUrl) + L" and save it as driver.exe beside VelmoAnalyzer.exe.";
}

}  // namespace velmo::app

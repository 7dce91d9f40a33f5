#include "app/browser_driver.h"

#include "app/driver_refusal.h"
#include "build_settings.h"
#include "driver/chrome_places.h"
#include "win/child_process.h"
#include "win/wide_text.h"

namespace velmo::app {
namespace {

constexpr wchar_t kNotStarted[] = L"ERROR: Failed to initialize WebDriver";
// Another program may take the free port before the driver does, once.
constexpr int kFreePortTries = 2;

}  // namespace

BrowserDriver::BrowserDriver(driver::DriverSources sources, const driver::InstalledChrome& chrome,
                             DriverStartOptions options)
    : job_(win::KillOnCloseJob()),
      finder_(std::move(sources), job_.Get()),
      chrome_major_(chrome.Major()),
      chrome_file_(chrome.file),
      options_(std::move(options)) {}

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
            return DriverReady{{}, HeldDriverFailure(*held, *chrome_major_), {}};
        }
        auto* chosen = std::get_if<driver::ChosenDriver>(&found);
        if (!chosen) {
            return DriverReady{{}, DriverDownloadFailure(*chrome_major_), {}};
        }
        if (auto failure = Start(std::move(*chosen))) {
            return DriverReady{{}, std::move(*failure), {}};
        }
    }
    if (auto failure = Confirm()) {
        return DriverReady{{}, std::move(*failure), {}};
    }
    const auto browser = driver::BrowserToName(chrome_file_, process_->File());
    return DriverReady{process_->Address(), {}, browser ? win::Utf8FromWide(browser->wstring()) : std::string()};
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
    DriverStart started = DriverProcess::Start(job_.Get(), chosen.file, std::nullopt);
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
    std::optional<std::wstring> failure;
    if (process_->AwaitListening(options_.answer_limit, options_.listeners) != DriverAnswer::kListening) {
        failure = StartOnFreePort(unconfirmed_->file);
    }
    unconfirmed_.reset();
    return failure;
}

std::optional<std::wstring> BrowserDriver::StartOnFreePort(const std::filesystem::path& file) {
    for (int attempt = 0; attempt < kFreePortTries; ++attempt) {
        process_.reset();
        const std::optional<int> port = options_.free_port();
        if (!port) {
            break;
        }
        DriverStart started = DriverProcess::Start(job_.Get(), file, *port);
        if (!started.process) {
            return DriverStartFailure(started.error, file);
        }
        process_.emplace(std::move(*started.process));
        const DriverAnswer answer = process_->AwaitListening(options_.answer_limit, options_.listeners);
        if (answer == DriverAnswer::kListening) {
            return std::nullopt;
        }
        // Only a driver that ended, or was left where another program holds
        // its port, may do better on another.
        if (answer == DriverAnswer::kSilent) {
            break;
        }
    }
    process_.reset();
    return kNotStarted;
}

std::wstring DriverDownloadFailure(int chrome_major) {
    const std::wstring chrome = L"Chrome " + std::to_wstring(chrome_major);
    return L"ERROR: The driver for " + chrome +
           L" could not be downloaded. Check your internet connection and try again, or download it from " +
           win::WidenAscii(build::kDriverDownloadUrl) + L" and save it as driver.exe beside VelmoAnalyzer.exe.";
}

}  // namespace velmo::app

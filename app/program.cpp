#include "app/program.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "app/browser_driver.h"
#include "app/driver_launch.h"
#include "app/message_box.h"
#include "app/window_classes.h"
#include "build_settings.h"
#include "driver/chrome_version.h"
#include "net/socket_library.h"
#include "win/handles.h"
#include "win/message_loop.h"
#include "win/running_program_mutex.h"
#include "win/shell_open.h"
#include "win/wide_text.h"

namespace velmo::app {
namespace {

constexpr wchar_t kChromeMissing[] =
    L"Google Chrome is required.\n \nPlease download and install the latest version of Google Chrome.";
constexpr std::size_t kModulePathLength = 2560;

void ShowSystemError(const wchar_t* text) { MessageBoxW(nullptr, text, L"VelmoAnalyzer", MB_ICONERROR | MB_OK); }

bool RaiseRunningCopy() {
    HWND running = FindWindowW(kMainWindowClass, nullptr);
    if (running == nullptr) {
        return false;
    }
    ShowWindow(running, SW_SHOWNORMAL);
    SetForegroundWindow(running);
    BringWindowToTop(running);
    return true;
}

// driver.exe is started by its bare name, so the program's own folder must
// be the current one whatever folder the program was started from.
void EnterProgramFolder() {
    std::array<wchar_t, kModulePathLength> path{};
    GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    std::wstring folder(path.data());
    folder.erase(folder.rfind(L'\\') + 1);
    if (!folder.empty()) {
        SetCurrentDirectoryW(folder.c_str());
    }
}

}  // namespace

int RunProgram(HINSTANCE instance, MainWindowServices services, const driver::DriverSources& drivers) {
    // Screen readers call the windows' accessible objects through it.
    const win::ComApartment apartment;
    const win::RunningProgramMutex running(build::kRunningNamespace, build::kRunningMutex);
    if (RaiseRunningCopy()) {
        return 0;
    }
    EnterProgramFolder();
    switch (RegisterWindowClasses(instance)) {
    case ClassRegistration::kControlsFailed: ShowSystemError(L"ERROR: Failed to initialize toolkit"); return 0;
    case ClassRegistration::kWindowsFailed:
        ShowSystemError(L"ERROR: Failed to initialize the window classes");
        return 0;
    case ClassRegistration::kDone: break;
    }
    const driver::InstalledChrome chrome = driver::FindInstalledChrome();
    const std::optional<int> chrome_major = chrome.version ? std::optional(chrome.version->Major()) : std::nullopt;
    const auto driver = std::make_shared<BrowserDriver>(drivers, chrome);
    services.driver = driver;
    HWND main_window = CreateMainWindow(services);
    if (main_window == nullptr) {
        ShowSystemError(L"Failed to create the main window");
        return 0;
    }
    // Until start-up is done with the driver the window takes no input: a
    // click now would start a job beside that work. It paints all the while.
    EnableWindow(main_window, FALSE);
    if (!chrome.found) {
        ShowMessage(main_window, kChromeMissing);
        services.open_url(win::WidenAscii(build::kChromeDownloadUrl));
        return 0;
    }
    // The driver's free port is found through the sockets.
    const net::SocketLibrary sockets;
    if (const auto failure = LaunchDriver(main_window, *driver, chrome_major)) {
        ShowSystemError(failure->c_str());
        return 0;
    }
    win::RunMessageLoop(main_window);
    return 0;
}

int ProgramMain(HINSTANCE instance, JobFunctions jobs, const driver::DriverSources& drivers) noexcept {
    try {
        return RunProgram(
            instance, MainWindowServices{.jobs = std::move(jobs), .driver = nullptr, .open_url = win::OpenInBrowser},
            drivers);
    } catch (...) {
        return 0;
    }
}

}  // namespace velmo::app

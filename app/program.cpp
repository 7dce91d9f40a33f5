#include "app/program.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/browser_driver.h"
#include "app/credentials.h"
#include "app/driver_launch.h"
#include "app/message_box.h"
#include "app/scheduled_update.h"
#include "app/window_classes.h"
#include "build_settings.h"
#include "driver/chrome_version.h"
#include "net/socket_library.h"
#include "schedule/user_update_history.h"
#include "win/command_line.h"
#include "win/handles.h"
#include "win/message_loop.h"
#include "win/program_file.h"
#include "win/running_program_mutex.h"
#include "win/shell_open.h"
#include "win/wide_text.h"

namespace velmo::app {
namespace {

constexpr wchar_t kChromeMissing[] =
    L"Google Chrome is required.\n \nPlease download and install the latest version of Google Chrome.";

// How start-up says that it cannot go on: in the system's box, since the
// program's own windows may be missing; for an update Task Scheduler
// started, where nobody would answer a box, in the history instead.
class StartUpFailure {
public:
    StartUpFailure(bool unattended, const std::filesystem::path& history)
        : unattended_(unattended), history_(history) {}

    // The exit code.
    int ShowSystemError(const wchar_t* text) const {
        if (unattended_) {
            RecordScheduledUpdate(history_, text);
        } else {
            MessageBoxW(nullptr, text, L"VelmoAnalyzer", MB_ICONERROR | MB_OK);
        }
        return 0;
    }

private:
    bool unattended_;
    const std::filesystem::path& history_;
};

// A copy that runs takes the update over and runs it when it is idle.
bool HandOverToRunningCopy() {
    HWND running = FindWindowW(kMainWindowClass, nullptr);
    if (running == nullptr) {
        return false;
    }
    HandOverScheduledUpdate(running);
    return true;
}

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
    std::wstring folder = win::ProgramFile();
    folder.erase(folder.rfind(L'\\') + 1);
    if (!folder.empty()) {
        SetCurrentDirectoryW(folder.c_str());
    }
}

// Why an update Task Scheduler started cannot run, before its driver is
// started; nothing when it can.
std::optional<std::wstring> UnattendedProblem(const driver::InstalledChrome& chrome) {
    const Credentials remembered = LoadCredentials();
    if (!remembered.Complete()) {
        return kNoRememberedSignIn;
    }
    if (!chrome.found) {
        return kChromeMissing;
    }
    return std::nullopt;
}

// An unattended update ends with its message in the notification area.
void EndUnattendedEarly(HWND main_window, const std::wstring& message) {
    SendMessageW(main_window, kEndScheduledUpdate, 0, reinterpret_cast<LPARAM>(message.c_str()));
    win::RunMessageLoop(main_window);
}

}  // namespace

int RunProgram(HINSTANCE instance, MainWindowServices services, const driver::DriverSources& drivers,
               MainWindowStart start) {
    // Screen readers call the windows' accessible objects through it.
    const win::ComApartment apartment;
    const win::RunningProgramMutex running(build::kRunningNamespace, build::kRunningMutex);
    // Unattended, nothing may wait for a person: what would be a box is
    // recorded instead.
    const bool unattended = start == MainWindowStart::kScheduledUpdate;
    const StartUpFailure failure(unattended, services.history);
    if (unattended ? HandOverToRunningCopy() : RaiseRunningCopy()) {
        return 0;
    }
    EnterProgramFolder();
    switch (RegisterWindowClasses(instance)) {
    case ClassRegistration::kControlsFailed: return failure.ShowSystemError(L"ERROR: Failed to initialize toolkit");
    case ClassRegistration::kWindowsFailed:
        return failure.ShowSystemError(L"ERROR: Failed to initialize the window classes");
    case ClassRegistration::kDone: break;
    }
    const driver::InstalledChrome chrome = driver::FindInstalledChrome();
    const std::optional<int> chrome_major = chrome.Major();
    const auto driver = std::make_shared<BrowserDriver>(drivers, chrome);
    services.driver = driver;
    HWND main_window = CreateMainWindow(services, start);
    if (main_window == nullptr) {
        return failure.ShowSystemError(L"Failed to create the main window");
    }
    // Until start-up is done with the driver the window takes no input: a
    // click now would start a job beside that work. It paints all the while.
    EnableWindow(main_window, FALSE);
    if (unattended) {
        if (const std::optional<std::wstring> problem = UnattendedProblem(chrome)) {
            EndUnattendedEarly(main_window, *problem);
            return 0;
        }
    } else if (!chrome.found) {
        ShowMessage(main_window, kChromeMissing);
        services.open_url(win::WidenAscii(build::kChromeDownloadUrl));
        return 0;
    }
    // The driver's free port is found through the sockets.
    const net::SocketLibrary sockets;
    if (const std::optional<std::wstring> refused = LaunchDriver(main_window, *driver, chrome_major)) {
        if (!unattended) {
            return failure.ShowSystemError(refused->c_str());
        }
        EndUnattendedEarly(main_window, *refused);
        return 0;
    }
    if (unattended) {
        PostMessageW(main_window, kRunScheduledUpdate, 0, 0);
    }
    win::RunMessageLoop(main_window);
    return 0;
}

int ProgramMain(HINSTANCE instance, JobFunctions jobs, const driver::DriverSources& drivers) noexcept {
    try {
        const MainWindowStart start = AsksForScheduledUpdate(win::CommandLineArguments())
                                          ? MainWindowStart::kScheduledUpdate
                                          : MainWindowStart::kShown;
        return RunProgram(instance,
                          MainWindowServices{.jobs = std::move(jobs),
                                             .driver = nullptr,
                                             .open_url = win::OpenInBrowser,
                                             .tasks = {},
                                             .history = schedule::UserUpdateHistory(),
                                             .outcome_shown_for = std::chrono::seconds(10)},
                          drivers, start);
    } catch (...) {
        return 0;
    }
}

}  // namespace velmo::app

#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "app/job_runner.h"

namespace velmo::app {

inline constexpr wchar_t kMainWindowClass[] = L"VelmoAMainWndClass";
inline constexpr int kMainWindowWidth = 300;
inline constexpr int kMainWindowHeight = 437;

enum MainControlId : int {
    kCloseButtonId = 1026,
    kUserNameId = 1027,
    kPasswordId = 1028,
    kLoginId = 1029,
    kSignUpId = 1030,
    kPreRaceId = 1031,
    kPostRaceId = 1032,
    kHelpId = 1033,
    kGadgetsId = 1034,
    kUpdateGadgetsId = 1035,
};

// What the main window's commands reach outside the window.
struct MainWindowServices {
    JobFunctions jobs;
    // The browser driver the jobs that read the game site talk to.
    std::shared_ptr<JobDriver> driver;
    // The shell's "open" for a web address: the user's default browser.
    std::function<void(const std::wstring& url)> open_url;
};

// Creates the main window centred on the primary screen, shapes it and
// shows it; nullptr when it cannot be created. The window keeps its own copy
// of the services.
HWND CreateMainWindow(const MainWindowServices& services);

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;

}  // namespace velmo::app

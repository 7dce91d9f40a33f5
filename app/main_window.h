#pragma once

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/job_runner.h"
#include "app/update_schedule.h"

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
    kScheduleButtonId = 1036,
};

// Private messages of the main window.
enum MainWindowMessage : UINT {
    // Posted by the start-up of an update Task Scheduler started, once its
    // driver runs: the update runs with the remembered sign-in.
    kRunScheduledUpdate = WM_USER + 20,
    // Sent by that start-up when the update ends before it could run: the
    // long parameter is the message (wide text) to record and tell.
    kEndScheduledUpdate = WM_USER + 21,
    // The notification-area icon's events, as NOTIFYICON_VERSION_4 sends
    // them.
    kUnattendedNoticeEvent = WM_USER + 23,
};

// How the main window starts.
enum class MainWindowStart {
    // Shown, for the player.
    kShown,
    // Hidden, for an update Task Scheduler started, with a notification-area
    // icon that tells of it. Shown only if the player starts the program or
    // clicks the notification meanwhile.
    kScheduledUpdate,
};

// What the main window's commands reach outside the window.
struct MainWindowServices {
    JobFunctions jobs;
    // The browser driver the jobs that read the game site talk to.
    std::shared_ptr<JobDriver> driver;
    // The shell's "open" for a web address: the user's default browser.
    std::function<void(const std::wstring& url)> open_url;
    // Where the update on its own is set.
    TaskSchedulerCalls tasks;
    // The file every job is recorded in; none when empty.
    std::filesystem::path history;
    // How long the outcome of an update run with the window hidden stays in
    // the notification area, unless the shell says sooner that its balloon
    // has gone.
    std::chrono::milliseconds outcome_shown_for{10000};
};

// Creates the main window centred on the primary screen, shapes it and
// shows it unless it starts for a scheduled update; nullptr when it cannot be
// created. The window keeps its own copy of the services.
HWND CreateMainWindow(const MainWindowServices& services, MainWindowStart start = MainWindowStart::kShown);

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;

}  // namespace velmo::app

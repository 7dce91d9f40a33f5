#pragma once

#include <windows.h>

#include <filesystem>

#include "app/credentials.h"
#include "app/update_schedule.h"

namespace velmo::app {

inline constexpr wchar_t kScheduleWindowClass[] = L"VelmoAScheduleWndClass";

enum ScheduleControlId : int {
    // Monday to Sunday.
    kFirstDayId = 1101,
    kTimeId = 1108,
    kAtLogonId = 1109,
    kScheduleNoticeId = 1110,
    kSaveScheduleId = 1111,
    kTurnOffScheduleId = 1112,
    kCancelScheduleId = 1113,
    kRecentHeadingId = 1114,
    // The newest first.
    kFirstRecentLineId = 1115,
};

// What the schedule window reads and changes besides the registry.
struct ScheduleWindowInput {
    TaskSchedulerCalls tasks;
    std::filesystem::path history;
    // The main window's two fields as they stand: Save remembers them.
    Credentials typed;
};

// Shows the schedule window over `owner`, which it disables, until the
// player saves, turns the schedule off or leaves it as it was.
void ShowScheduleWindow(HWND owner, const ScheduleWindowInput& input);

LRESULT CALLBACK ScheduleWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;

}  // namespace velmo::app

#pragma once

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "schedule/local_time.h"
#include "schedule/update_history.h"
#include "win/notify_icon.h"

namespace velmo::app {

// What a scheduled update says, and records, when it finds no remembered
// sign-in or cannot read it back.
inline constexpr wchar_t kNoRememberedSignIn[] =
    L"Open VelmoAnalyzer, type your user name and password, and save the update on its own again.";
// Recorded for a scheduled update handed to a copy that was busy.
inline constexpr wchar_t kSkippedWhileBusy[] = L"Skipped: another update was running.";

// Records a job that started at `started` with the message it ended with;
// nothing when there is no history file.
void RecordRun(const std::filesystem::path& history, const schedule::LocalTime& started, schedule::RunStart start,
               schedule::RunJob job, const std::wstring& message);

// Records, as a scheduled gadget update started now, the message it ended
// with; nothing when there is no history file.
void RecordScheduledUpdate(const std::filesystem::path& history, const std::wstring& message);

// True when the arguments ask for the update Task Scheduler starts the
// program for; every other argument is ignored.
bool AsksForScheduledUpdate(const std::vector<std::wstring>& arguments);

// Hands a scheduled update to the copy whose main window is `running`, as
// one fixed WM_COPYDATA that carries nothing else; false when that copy did
// not take it.
bool HandOverScheduledUpdate(HWND running);

// True for that hand-over's data alone: its identifier, size and bytes.
bool IsScheduledUpdateHandOver(const COPYDATASTRUCT& data);

// The balloon's icon for the message an update ended with: the info icon
// for a completed update, the warning icon for anything else.
win::NotifyIcon::Balloon OutcomeBalloon(const std::wstring& message);

// The notification-area icon of an update that runs with no window shown:
// its tooltip says that the update runs, and its balloon the message the
// update ended with. The icon's events come to `window` as
// `callback_message`.
class UnattendedNotice {
public:
    UnattendedNotice(HWND window, UINT callback_message);

    // Shows the message as the balloon, with its OutcomeBalloon.
    void ShowOutcome(const std::wstring& message);
    bool ShowsOutcome() const { return outcome_shown_; }

    enum class Event {
        kNone,
        // The player clicked the balloon or the icon: the program opens.
        kOpen,
        // The balloon is gone.
        kBalloonGone,
    };
    static Event Meaning(LPARAM icon_event);

private:
    win::NotifyIcon icon_;
    bool outcome_shown_ = false;
};

}  // namespace velmo::app

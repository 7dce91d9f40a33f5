#include "app/scheduled_update.h"

#include <shellapi.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "resources/resource_ids.h"
#include "schedule/task_xml.h"
#include "service/gadget_update_request.h"
#include "win/wide_text.h"

namespace velmo::app {
namespace {

// The hand-over's identifier and its only bytes: the argument itself.
constexpr ULONG_PTR kHandOverId = 0x56415355;
constexpr std::string_view kHandOverBytes = schedule::kScheduledUpdateArgument;
constexpr UINT kHandOverLimitMs = 10000;

constexpr UINT kIconId = 1;
constexpr wchar_t kRunningTip[] = L"VelmoAnalyzer: updating your gadgets data";

HICON SmallProgramIcon() {
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(VELMO_ICON_APP), IMAGE_ICON,
                                         GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_SHARED));
}

}  // namespace

void RecordRun(const std::filesystem::path& history, const schedule::LocalTime& started, schedule::RunStart start,
               schedule::RunJob job, const std::wstring& message) {
    if (history.empty()) {
        return;
    }
    schedule::AppendHistory(history, schedule::HistoryEntry{started, start, job, win::Utf8FromWide(message)});
}

void RecordScheduledUpdate(const std::filesystem::path& history, const std::wstring& message) {
    RecordRun(history, schedule::CurrentLocalTime(), schedule::RunStart::kScheduled, schedule::RunJob::kGadgets,
              message);
}

bool AsksForScheduledUpdate(const std::vector<std::wstring>& arguments) {
    const std::wstring wanted = win::WideFromUtf8(schedule::kScheduledUpdateArgument);
    return std::find(arguments.begin(), arguments.end(), wanted) != arguments.end();
}

bool HandOverScheduledUpdate(HWND running) {
    COPYDATASTRUCT data{kHandOverId, static_cast<DWORD>(kHandOverBytes.size()),
                        const_cast<char*>(kHandOverBytes.data())};
    DWORD_PTR taken = FALSE;
    return SendMessageTimeoutW(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG,
                               kHandOverLimitMs, &taken) != 0 &&
           taken == TRUE;
}

bool IsScheduledUpdateHandOver(const COPYDATASTRUCT& data) {
    return data.dwData == kHandOverId && data.cbData == kHandOverBytes.size() && data.lpData != nullptr &&
           std::memcmp(data.lpData, kHandOverBytes.data(), kHandOverBytes.size()) == 0;
}

UnattendedNotice::UnattendedNotice(HWND window, UINT callback_message)
    : icon_(window, kIconId, callback_message, SmallProgramIcon(), kRunningTip) {}

win::NotifyIcon::Balloon OutcomeBalloon(const std::wstring& message) {
    return message == win::WideFromUtf8(service::kGadgetUpdateCompleted) ? win::NotifyIcon::Balloon::kInfo
                                                                         : win::NotifyIcon::Balloon::kWarning;
}

void UnattendedNotice::ShowOutcome(const std::wstring& message) {
    outcome_shown_ = icon_.ShowBalloon(L"VelmoAnalyzer", message, OutcomeBalloon(message));
}

UnattendedNotice::Event UnattendedNotice::Meaning(LPARAM icon_event) {
    switch (win::NotifyIconEvent(icon_event)) {
    case NIN_BALLOONUSERCLICK:
    case NIN_SELECT:
    case NIN_KEYSELECT: return Event::kOpen;
    case NIN_BALLOONTIMEOUT:
    case NIN_BALLOONHIDE: return Event::kBalloonGone;
    default: return Event::kNone;
    }
}

}  // namespace velmo::app

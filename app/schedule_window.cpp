#include "app/schedule_window.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/check_box.h"
#include "app/control_dpi.h"
#include "app/cue_edit.h"
#include "app/dialog_focus.h"
#include "app/image_button.h"
#include "app/message_box.h"
#include "app/skinned_frame.h"
#include "app/text_line.h"
#include "resources/resource_ids.h"
#include "schedule/time_of_day.h"
#include "schedule/update_history.h"
#include "win/accessible_client.h"
#include "win/display_scale.h"
#include "win/fonts.h"
#include "win/keyboard_cues.h"
#include "win/message_loop.h"
#include "win/offscreen_paint.h"
#include "win/wide_text.h"
#include "win/window_procedure.h"
#include "win/window_queries.h"

namespace velmo::app {
namespace {

using schedule::Schedule;
using win::Scaled;

constexpr wchar_t kTitle[] = L"Update on its own";
constexpr wchar_t kChooseWhen[] = L"Choose at least one day, or \"Also when I sign in to Windows\".";
constexpr wchar_t kTypeTheTime[] = L"Type the time as hours and minutes, for example 18:30.";
constexpr wchar_t kSignInFirst[] = L"Type your user name and password first: the update on its own signs in with them.";
constexpr wchar_t kNoHistory[] = L"No update has run yet.";
constexpr std::array<const wchar_t*, 7> kDayCaptions{L"Monday", L"Tuesday",  L"Wednesday", L"Thursday",
                                                     L"Friday", L"Saturday", L"Sunday"};
constexpr std::size_t kTimeLength = 5;

// The window and its controls at 96 DPI.
constexpr int kWidth = 380;
constexpr int kHeight = 476;
constexpr RECT kHeadingArea{10, 52, kWidth - 10, 72};
constexpr int kDayColumns[] = {40, 200};
constexpr int kDayTop = 84;
constexpr int kDayWidth = 140;
constexpr int kRowHeight = 20;
constexpr int kRowGap = 2;
constexpr int kDaysPerColumn = 4;
constexpr RECT kTimePlace{110, 182, 270, 215};
constexpr RECT kAtLogonPlace{40, 225, 340, 245};
constexpr RECT kNoticePlace{30, 252, 350, 298};
constexpr int kButtonTop = 304;
constexpr int kButtonWidth = 91;
constexpr int kButtonHeight = 33;
constexpr RECT kRecentHeadingPlace{30, 350, 350, 366};
constexpr int kRecentTop = 370;
constexpr int kRecentLineHeight = 16;
constexpr int kRecentLineStep = 18;

struct ButtonPlace {
    int id;
    const wchar_t* caption;
    int offset_from_centre;
};
constexpr std::array<ButtonPlace, 3> kButtons{{
    {kSaveScheduleId, L"Save", -137},
    {kTurnOffScheduleId, L"Turn off", -45},
    {kCancelScheduleId, L"Cancel", 47},
}};

RECT DayPlace(std::size_t day) {
    const int column = kDayColumns[day / kDaysPerColumn];
    const int top = kDayTop + static_cast<int>(day % kDaysPerColumn) * (kRowHeight + kRowGap);
    return RECT{column, top, column + kDayWidth, top + kRowHeight};
}

RECT ButtonRect(const ButtonPlace& button) {
    const int left = kWidth / 2 + button.offset_from_centre;
    return RECT{left, kButtonTop, left + kButtonWidth, kButtonTop + kButtonHeight};
}

RECT RecentLinePlace(std::size_t line) {
    const int top = kRecentTop + static_cast<int>(line) * kRecentLineStep;
    return RECT{kRecentHeadingPlace.left, top, kRecentHeadingPlace.right, top + kRecentLineHeight};
}

// Every control's place at 96 DPI, for laying out at another DPI.
std::vector<ControlPlace> ControlPlaces() {
    std::vector<ControlPlace> places;
    for (std::size_t day = 0; day < kDayCaptions.size(); ++day) {
        places.push_back({kFirstDayId + static_cast<int>(day), DayPlace(day)});
    }
    places.push_back({kTimeId, kTimePlace});
    places.push_back({kAtLogonId, kAtLogonPlace});
    places.push_back({kScheduleNoticeId, kNoticePlace});
    for (const ButtonPlace& button : kButtons) {
        places.push_back({button.id, ButtonRect(button)});
    }
    places.push_back({kRecentHeadingId, kRecentHeadingPlace});
    for (std::size_t line = 0; line < schedule::kRecentLines; ++line) {
        places.push_back({kFirstRecentLineId + static_cast<int>(line), RecentLinePlace(line)});
    }
    return places;
}

std::optional<win::AccessibleFacts> ScheduleFacts(HWND window);
constexpr win::AccessibleKind kScheduleAccessibility{ScheduleFacts, nullptr};

struct ScheduleRecord {
    ScheduleWindowInput input;
    int dpi = win::kDefaultDpi;
    win::Font heading_font;
    HWND focus = nullptr;
    win::AccessibleClient accessible{kScheduleAccessibility};
};

void UseDpi(ScheduleRecord& record, int dpi) {
    record.dpi = dpi;
    record.heading_font = win::CreateTahoma(15, FW_BOLD, PROOF_QUALITY, dpi);
}

HWND CreateChild(HWND window, const wchar_t* class_name, const wchar_t* text, int id, DWORD style, const RECT& place,
                 int dpi, LPARAM parameter = 0) {
    const RECT at = Scaled(place, dpi);
    return CreateWindowExW(0, class_name, text, WS_CHILD | WS_VISIBLE | style, at.left, at.top, at.right - at.left,
                           at.bottom - at.top, window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleW(nullptr), reinterpret_cast<void*>(parameter));
}

HWND CreateText(HWND window, int dpi, const std::wstring& text, int id, TextLineStyle style, const RECT& place) {
    return CreateChild(window, kTextLineClass, text.c_str(), id, 0, place, dpi, style);
}

std::vector<std::wstring> RecentLines(const std::filesystem::path& history) {
    std::vector<std::wstring> lines;
    for (const std::string& line : schedule::RecentHistoryLines(schedule::ReadHistory(history))) {
        lines.push_back(win::WideFromUtf8(line));
    }
    if (lines.empty()) {
        lines.emplace_back(kNoHistory);
    }
    return lines;
}

void ShowStanding(HWND window, const ScheduleStanding& standing) {
    const Schedule shown = standing.schedule.value_or(Schedule{});
    for (std::size_t day = 0; day < shown.days.size(); ++day) {
        SendDlgItemMessageW(window, kFirstDayId + static_cast<int>(day), BM_SETCHECK,
                            shown.days[day] ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    SendDlgItemMessageW(window, kAtLogonId, BM_SETCHECK, shown.at_logon ? BST_CHECKED : BST_UNCHECKED, 0);
    // Without a day the time does nothing, and is not shown.
    const std::wstring time =
        schedule::ChoosesADay(shown) ? win::WideFromUtf8(schedule::TimeOfDayText(shown.time)) : L"";
    SetDlgItemTextW(window, kTimeId, time.c_str());
    SetDlgItemTextW(window, kScheduleNoticeId, standing.notice.c_str());
}

void CreateControls(HWND window, ScheduleRecord& record) {
    const int dpi = record.dpi;
    for (std::size_t day = 0; day < kDayCaptions.size(); ++day) {
        CreateCheckBox(window, kDayCaptions[day], kFirstDayId + static_cast<int>(day), Scaled(DayPlace(day), dpi));
    }
    HWND time = CreateChild(window, kCueEditClass, L"", kTimeId, WS_TABSTOP, kTimePlace, dpi, ES_CENTER);
    SendMessageW(time, EM_LIMITTEXT, kTimeLength, 0);
    SendMessageW(time, kEditCueText, 1, reinterpret_cast<LPARAM>(L"Time, for example 18:30"));
    CreateCheckBox(window, L"Also when I sign in to Windows", kAtLogonId, Scaled(kAtLogonPlace, dpi));
    CreateText(window, dpi, L"", kScheduleNoticeId, kWrappedText, kNoticePlace);
    for (const ButtonPlace& button : kButtons) {
        const RECT place = Scaled(ButtonRect(button), dpi);
        CreateTextButton(window, button.caption, button.id, place.left, place.top, place.right - place.left,
                         place.bottom - place.top);
    }
    CreateText(window, dpi, L"Recent updates", kRecentHeadingId, kBoldText, kRecentHeadingPlace);
    const std::vector<std::wstring> lines = RecentLines(record.input.history);
    for (std::size_t line = 0; line < schedule::kRecentLines; ++line) {
        CreateText(window, dpi, line < lines.size() ? lines[line] : L"", kFirstRecentLineId + static_cast<int>(line),
                   kOneLine, RecentLinePlace(line));
    }
    ShowStanding(window, ReadScheduleStanding(record.input.tasks));
    record.focus = GetDlgItem(window, kFirstDayId);
}

bool Checked(HWND window, int id) { return SendDlgItemMessageW(window, id, BM_GETCHECK, 0, 0) == BST_CHECKED; }

std::wstring TimeText(HWND window) {
    std::array<wchar_t, kTimeLength + 1> text{};
    GetDlgItemTextW(window, kTimeId, text.data(), static_cast<int>(text.size()));
    return text.data();
}

// The schedule the window shows, or the message that says what to fix.
std::optional<Schedule> ChosenSchedule(HWND window, std::wstring& problem) {
    Schedule chosen;
    for (std::size_t day = 0; day < chosen.days.size(); ++day) {
        chosen.days[day] = Checked(window, kFirstDayId + static_cast<int>(day));
    }
    chosen.at_logon = Checked(window, kAtLogonId);
    if (!schedule::EverStarts(chosen)) {
        problem = kChooseWhen;
        return std::nullopt;
    }
    const std::wstring typed = TimeText(window);
    // A sign-in alone needs no time, but a time typed must read.
    if (typed.empty() && !schedule::ChoosesADay(chosen)) {
        return chosen;
    }
    const std::optional<schedule::TimeOfDay> time = schedule::ParseTimeOfDay(win::Utf8FromWide(typed));
    if (!time) {
        problem = kTypeTheTime;
        return std::nullopt;
    }
    chosen.time = *time;
    return chosen;
}

void Leave(HWND window) {
    // The owner first, so that it, and no other program, is activated.
    EnableWindow(win::Owner(window), TRUE);
    DestroyWindow(window);
}

void OnSave(HWND window, const ScheduleRecord& record) {
    std::wstring problem;
    const std::optional<Schedule> chosen = ChosenSchedule(window, problem);
    if (!chosen) {
        ShowMessage(window, problem.c_str());
        return;
    }
    const Credentials& typed = record.input.typed;
    if (!typed.Complete()) {
        ShowMessage(window, kSignInFirst);
        return;
    }
    SaveCredentials(typed);
    if (const std::optional<std::wstring> refused = SaveSchedule(*chosen, record.input.tasks)) {
        ShowMessage(window, refused->c_str());
        return;
    }
    Leave(window);
}

void OnTurnOff(HWND window, const ScheduleRecord& record) {
    if (const std::optional<std::wstring> refused = TurnOffSchedule(record.input.tasks)) {
        ShowMessage(window, refused->c_str());
        return;
    }
    Leave(window);
}

void OnCommand(HWND window, const ScheduleRecord& record, WORD id) {
    switch (id) {
    case kSaveScheduleId: OnSave(window, record); return;
    case kTurnOffScheduleId: OnTurnOff(window, record); return;
    case IDCANCEL:
    case kCancelScheduleId: Leave(window); return;
    default: return;
    }
}

void OnPaint(HWND window, const ScheduleRecord& record) {
    const win::OffscreenPaint paint(window);
    HDC dc = paint.Dc();
    PaintSkinnedFrame(dc, VELMO_BITMAP_MESSAGE_FRAME, paint.Width(), paint.Height(), record.dpi);
    const win::SelectedObject font(dc, record.heading_font.Get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kShellTextColour);
    RECT heading = Scaled(kHeadingArea, record.dpi);
    DrawTextW(dc, kTitle, -1, &heading, DT_SINGLELINE | DT_CENTER | DT_NOPREFIX);
}

void OnDpiChanged(HWND window, ScheduleRecord& record, int dpi, const RECT& suggested) {
    UseDpi(record, dpi);
    FollowDpiChange(window, dpi, suggested, ControlPlaces());
}

std::optional<win::AccessibleFacts> ScheduleFacts(HWND window) {
    if (win::RecordOf<ScheduleRecord>(window) == nullptr) {
        return std::nullopt;
    }
    return win::AccessibleFacts{
        .name = kTitle,
        .role = ROLE_SYSTEM_DIALOG,
        .state = win::WindowStates(window),
        .default_action = {},
        .value = std::nullopt,
    };
}

std::unique_ptr<ScheduleRecord> MakeScheduleRecord(const CREATESTRUCTW& create) {
    auto record = std::make_unique<ScheduleRecord>();
    if (const auto* input = static_cast<const ScheduleWindowInput*>(create.lpCreateParams)) {
        record->input = *input;
    }
    return record;
}

LRESULT HandleScheduleMessage(HWND window, ScheduleRecord& record, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_CREATE:
        UseDpi(record, win::WindowDpi(window));
        CreateControls(window, record);
        win::InitializeKeyboardCues(window);
        return 0;
    case WM_PAINT: OnPaint(window, record); return 0;
    case WM_NCHITTEST: return DragAreaHitTest(window, wparam, lparam, record.dpi);
    case WM_DPICHANGED: OnDpiChanged(window, record, LOWORD(wparam), *reinterpret_cast<const RECT*>(lparam)); return 0;
    case WM_COMMAND: OnCommand(window, record, LOWORD(wparam)); return 0;
    case DM_GETDEFID: return MAKELRESULT(kSaveScheduleId, DC_HASDEFID);
    case WM_ACTIVATE: KeepFocusAcross(window, record.focus, LOWORD(wparam)); return 0;
    case WM_CLOSE: Leave(window); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    case WM_SHOWWINDOW: return win::OnDialogShown(window, wparam, lparam);
    case WM_GETOBJECT: return record.accessible.OnGetObject(window, wparam, lparam);
    default: return DefWindowProcW(window, message, wparam, lparam);
    }
}

}  // namespace

void ShowScheduleWindow(HWND owner, const ScheduleWindowInput& input) {
    const int dpi = win::WindowDpi(owner);
    const int width = Scaled(kWidth, dpi);
    const int height = Scaled(kHeight, dpi);
    const POINT at = win::CentredOver(owner, width, height);
    HWND window = CreateWindowExW(0, kScheduleWindowClass, kTitle, WS_POPUP, at.x, at.y, width, height, owner, nullptr,
                                  GetModuleHandleW(nullptr), const_cast<ScheduleWindowInput*>(&input));
    if (window == nullptr) {
        return;
    }
    ShapeRoundedWindow(window, width, height, dpi);
    // Nothing may start behind it from the moment it is there.
    EnableWindow(owner, FALSE);
    win::RunModalLoop(window, owner);
}

LRESULT CALLBACK ScheduleWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    return win::RecordWindowProc<ScheduleRecord, MakeScheduleRecord, HandleScheduleMessage>(window, message, wparam,
                                                                                            lparam);
}

}  // namespace velmo::app

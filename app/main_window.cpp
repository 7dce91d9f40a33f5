#include "app/main_window.h"

#include <commctrl.h>

#include <array>
#include <memory>
#include <string>

#include "app/control_dpi.h"
#include "app/credentials.h"
#include "app/cue_edit.h"
#include "app/dialog_focus.h"
#include "app/image_button.h"
#include "app/job_input.h"
#include "app/message_box.h"
#include "app/schedule_window.h"
#include "app/scheduled_update.h"
#include "app/skinned_frame.h"
#include "build_settings.h"
#include "resources/resource_ids.h"
#include "resources/skin_grids.h"
#include "schedule/local_time.h"
#include "schedule/update_history.h"
#include "win/display_scale.h"
#include "win/fonts.h"
#include "win/keyboard_cues.h"
#include "win/offscreen_paint.h"
#include "win/skin_bitmap.h"
#include "win/wide_text.h"
#include "win/window_procedure.h"

namespace velmo::app {

using records::GadgetRecord;
using records::kMaxCredentialBytes;
using records::SignUpRecord;
using schedule::RunStart;

namespace {

constexpr wchar_t kTitle[] = L"VelmoAnalyzer";
constexpr wchar_t kHeading[] = L"Velmo Analyzer v1.34";
constexpr wchar_t kNotAvailable[] = L"This feature is not available in the current version.";
constexpr int kLogoSize = 64;
constexpr int kLogoTop = 50;
constexpr RECT kHeadingArea{10, 130, 10, 0};
constexpr int kFieldStyleCentred = ES_CENTER;
constexpr int kFieldStylePassword = ES_CENTER | ES_PASSWORD;
constexpr wchar_t kScheduleName[] = L"Update on its own";

// A scheduled update handed over by another copy, run from the message
// loop.
constexpr UINT kRunHandedOverUpdate = WM_USER + 22;
constexpr UINT_PTR kOutcomeTimer = 1;

// Every control's edges at 96 DPI, laid out on the window's centre line.
constexpr int kCentre = kMainWindowWidth / 2;
constexpr std::array<ControlPlace, 11> kControlPlaces{{
    {kCloseButtonId, {kMainWindowWidth - 56, 1, kMainWindowWidth - 11, 21}},
    {kScheduleButtonId, {kMainWindowWidth - 88, 1, kMainWindowWidth - 58, 21}},
    {kUserNameId, {kCentre - 80, 161, kCentre + 80, 194}},
    {kPasswordId, {kCentre - 80, 198, kCentre + 80, 231}},
    {kLoginId, {kCentre - 101, 259, kCentre - 1, 292}},
    {kSignUpId, {kCentre + 1, 259, kCentre + 101, 292}},
    {kPreRaceId, {kCentre - 101, 297, kCentre - 1, 330}},
    {kPostRaceId, {kCentre + 1, 297, kCentre + 101, 330}},
    {kGadgetsId, {kCentre - 101, 335, kCentre - 1, 368}},
    {kHelpId, {kCentre + 1, 335, kCentre + 101, 368}},
    {kUpdateGadgetsId, {kCentre - 101, 380, kCentre + 101, 413}},
}};

struct MainRecord {
    int dpi = win::kDefaultDpi;
    win::Font title_font;
    MainWindowServices services;
    // The control that gets the keyboard focus when the window is next
    // activated: the first field to fill at start, later the one that had it.
    HWND focus = nullptr;
    // While an update Task Scheduler started runs with the window hidden,
    // and until its outcome has been seen.
    MainWindowStart start = MainWindowStart::kShown;
    std::unique_ptr<UnattendedNotice> unattended;
};

struct MainWindowCreation {
    const MainWindowServices& services;
    MainWindowStart start;
};

// The number and the font change together, so that the heading keeps its proportion to the layout
// scaled from `record.dpi`.
void UseDpi(MainRecord& record, int dpi) {
    record.dpi = dpi;
    record.title_font = win::CreateTahoma(15, FW_BOLD, PROOF_QUALITY, dpi);
}

RECT PlaceAt(int id, int dpi) {
    for (const ControlPlace& place : kControlPlaces) {
        if (place.id == id) {
            return win::Scaled(place.edges, dpi);
        }
    }
    // An id without an entry gets an empty rectangle, so its control would be made with no size. A
    // new control therefore needs a line in kControlPlaces as well.
    return RECT{};
}

// For a child window the menu argument carries the control id, which GetDlgItem uses later.
// `parameter` travels separately and reaches the control as its creation data.
HWND CreateChild(HWND parent, const wchar_t* class_name, int id, int dpi, LPARAM parameter, DWORD style) {
    const RECT place = PlaceAt(id, dpi);
    return CreateWindowExW(0, class_name, L"", style, place.left, place.top, place.right - place.left,
                           place.bottom - place.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleW(nullptr), reinterpret_cast<void*>(parameter));
}

// `style` holds edit flags such as ES_PASSWORD, but it goes to the cue edit class as creation data
// and not as the window style, which is fixed here.
void CreateField(HWND window, int id, int dpi, int style, const wchar_t* cue) {
    HWND field = CreateChild(window, kCueEditClass, id, dpi, style, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
    // This limit is set in characters, while a record's limit is in UTF-8 bytes. A field full of
    // accented letters, at two bytes each, can pass here and still be too long, so RunJobOnFields
    // checks again.
    SendMessageW(field, EM_LIMITTEXT, kMaxCredentialBytes, 0);
    SendMessageW(field, kEditCueText, 1, reinterpret_cast<LPARAM>(cue));
}

// Its picture says nothing to a screen reader, nor to a player who does
// not know it: both hear its name.
void CreateScheduleButton(HWND window, int dpi) {
    HWND clock = CreateChild(window, kImageButtonClass, kScheduleButtonId, dpi, 0, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
    SendMessageW(clock, kButtonSkin, PropertyWord(true, false), VELMO_BITMAP_CLOCK_BUTTON);
    SendMessageW(clock, kButtonPaintMode, PropertyWord(true, false), kWholeImageSkin);
    SendMessageW(clock, kButtonAccessibleName, 0, reinterpret_cast<LPARAM>(kScheduleName));
    // Owned by the window, so it goes with it.
    HWND tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0,
                               0, 0, window, nullptr, GetModuleHandleW(nullptr), nullptr);
    TTTOOLINFOW tool{};
    // The size every version of the tooltip control takes.
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window;
    tool.uId = reinterpret_cast<UINT_PTR>(clock);
    tool.lpszText = const_cast<wchar_t*>(kScheduleName);
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void CreateControls(HWND window, int dpi) {
    HWND close = CreateChild(window, kImageButtonClass, kCloseButtonId, dpi, 0, WS_CHILD | WS_VISIBLE);
    SendMessageW(close, kButtonSkin, PropertyWord(true, false), VELMO_BITMAP_CLOSE_BUTTON);
    SendMessageW(close, kButtonPaintMode, PropertyWord(true, false), kWholeImageSkin);
    SendMessageW(close, kButtonAccessibleName, 0, reinterpret_cast<LPARAM>(L"Close"));
    CreateField(window, kUserNameId, dpi, kFieldStyleCentred, L"Velmo Username");
    CreateField(window, kPasswordId, dpi, kFieldStylePassword, L"Velmo Password");
    struct TextButton {
        const wchar_t* caption;
        int id;
    };
    const std::array<TextButton, 7> buttons{{
        {L"Login", kLoginId},
        {L"Signup", kSignUpId},
        {L"Pre-Race", kPreRaceId},
        {L"Post-Race", kPostRaceId},
        {L"Gadgets", kGadgetsId},
        {L"Help", kHelpId},
        {L"Update Gadgets Data", kUpdateGadgetsId},
    }};
    for (const TextButton& button : buttons) {
        const RECT place = PlaceAt(button.id, dpi);
        CreateTextButton(window, button.caption, button.id, place.left, place.top, place.right - place.left,
                         place.bottom - place.top);
    }
    // Last, so that Tab reaches it after "Update Gadgets Data".
    CreateScheduleButton(window, dpi);
}

// Returns the field to type into first: the password when only the user
// name is remembered.
HWND ShowCredentials(HWND window) {
    const Credentials credentials = LoadCredentials();
    SetDlgItemTextW(window, kUserNameId, credentials.user_name.c_str());
    SetDlgItemTextW(window, kPasswordId, credentials.password.c_str());
    // With both values remembered, or neither, typing starts at the user name. The result is kept
    // in the record and not focused at once, because the window is not yet active during
    // WM_CREATE.
    const bool password_missing = !credentials.user_name.empty() && credentials.password.empty();
    return GetDlgItem(window, password_missing ? kPasswordId : kUserNameId);
}

std::wstring FieldText(HWND window, int id) {
    return CueEditText(GetDlgItem(window, id), static_cast<int>(kCredentialLength));
}

std::wstring CredentialTooLongText() {
    const std::wstring most = std::to_wstring(kMaxCredentialBytes);
    return L"The user name or the password is too long. Each may have at most " + most + L" bytes of UTF-8: " + most +
           L" plain letters and digits, fewer accented or other characters.";
}

Credentials TypedCredentials(HWND window) {
    return Credentials{FieldText(window, kUserNameId), FieldText(window, kPasswordId)};
}

// The job's message, or why it cannot run when a credential is too long to
// send whole.
template <typename Record>
std::wstring JobMessage(HWND window, JobKind kind, const Credentials& credentials, const MainWindowServices& services) {
    auto record = std::make_unique<Record>();
    if (!StoreCredential(credentials.user_name, record->user_name) ||
        !StoreCredential(credentials.password, record->password)) {
        return CredentialTooLongText();
    }
    return RunJob(window, kind, std::move(record), services.jobs, *services.driver);
}

// Runs the job on the credentials and records it with the message it ends
// with, which it returns.
std::wstring RunRecordedJob(HWND window, JobKind kind, const Credentials& credentials, RunStart start,
                            const MainWindowServices& services) {
    const schedule::LocalTime started = schedule::CurrentLocalTime();
    const bool sign_up = kind == kSignUpJob;
    const std::wstring message = sign_up ? JobMessage<SignUpRecord>(window, kind, credentials, services)
                                         : JobMessage<GadgetRecord>(window, kind, credentials, services);
    // Every job is recorded, whoever started it.
    if (!message.empty()) {
        RecordRun(services.history, started, start, sign_up ? schedule::RunJob::kSignup : schedule::RunJob::kGadgets,
                  message);
    }
    return message;
}

void ShowIfAny(HWND window, const std::wstring& message) {
    if (!message.empty()) {
        ShowMessage(window, message.c_str());
    }
}

// The gadget job on the remembered sign-in, as a scheduled update runs it.
std::wstring ScheduledUpdateMessage(HWND window, const MainWindowServices& services) {
    const Credentials remembered = LoadCredentials();
    if (!remembered.Complete()) {
        RecordScheduledUpdate(services.history, kNoRememberedSignIn);
        return kNoRememberedSignIn;
    }
    return RunRecordedJob(window, kGadgetUpdateJob, remembered, RunStart::kScheduled, services);
}

// `path` must begin with a slash, since nothing is put between it and the host.
std::wstring ServicePage(const wchar_t* path) { return L"https://" + win::WidenAscii(build::kServiceHost) + path; }

void OnCommand(HWND window, const MainRecord& record, WORD id) {
    const MainWindowServices& services = record.services;
    switch (id) {
    case kCloseButtonId: SendMessageW(window, WM_CLOSE, 0, 0); return;
    case kLoginId: services.open_url(ServicePage(L"/login.php")); return;
    case kSignUpId:
        ShowIfAny(window, RunRecordedJob(window, kSignUpJob, TypedCredentials(window), RunStart::kByHand, services));
        return;
    case kPreRaceId:
    case kPostRaceId: ShowMessage(window, kNotAvailable); return;
    case kHelpId: services.open_url(ServicePage(L"/updates.php")); return;
    case kGadgetsId: services.open_url(ServicePage(L"/gadgets.php")); return;
    case kUpdateGadgetsId:
        ShowIfAny(window,
                  RunRecordedJob(window, kGadgetUpdateJob, TypedCredentials(window), RunStart::kByHand, services));
        return;
    case kScheduleButtonId:
        ShowScheduleWindow(window, ScheduleWindowInput{services.tasks, services.history, TypedCredentials(window)});
        return;
    default: return;
    }
}

void OnClose(HWND window) {
    // Disabled means a job or a message window runs its own loop over this
    // window; destroying it now would end that loop and lose the main one's
    // quit, so a close request posted from outside waits for idle.
    if (!IsWindowEnabled(window)) {
        return;
    }
    SaveCredentials(TypedCredentials(window));
    DestroyWindow(window);
}

// The unattended update is over: a program the player opened meanwhile
// stays open, otherwise it ends.
void FinishUnattended(HWND window, MainRecord& record) {
    KillTimer(window, kOutcomeTimer);
    record.unattended.reset();
    if (IsWindowVisible(window)) {
        EnableWindow(window, TRUE);
        return;
    }
    DestroyWindow(window);
}

// Told in the message window once the player has the window; otherwise in
// the notification area, until its balloon has been seen.
void EndUnattended(HWND window, MainRecord& record, const std::wstring& message) {
    if (IsWindowVisible(window)) {
        FinishUnattended(window, record);
        ShowIfAny(window, message);
        return;
    }
    record.unattended->ShowOutcome(message);
    if (!record.unattended->ShowsOutcome()) {
        FinishUnattended(window, record);
        return;
    }
    SetTimer(window, kOutcomeTimer, static_cast<UINT>(record.services.outcome_shown_for.count()), nullptr);
}

void OnRunScheduledUpdate(HWND window, MainRecord& record) {
    if (record.unattended) {
        EndUnattended(window, record, ScheduledUpdateMessage(window, record.services));
    }
}

void OnEndScheduledUpdate(HWND window, MainRecord& record, const wchar_t* message) {
    if (record.unattended && message != nullptr) {
        RecordScheduledUpdate(record.services.history, message);
        EndUnattended(window, record, message);
    }
}

// As a second start does: the window comes to the front, over it the wait
// window while the update runs.
void OpenForPlayer(HWND window) {
    ShowWindow(window, SW_SHOWNORMAL);
    SetForegroundWindow(window);
}

void OnUnattendedNotice(HWND window, MainRecord& record, LPARAM event) {
    if (!record.unattended) {
        return;
    }
    switch (UnattendedNotice::Meaning(event)) {
    case UnattendedNotice::Event::kOpen:
        OpenForPlayer(window);
        if (record.unattended->ShowsOutcome()) {
            FinishUnattended(window, record);
        }
        return;
    case UnattendedNotice::Event::kBalloonGone:
        if (record.unattended->ShowsOutcome()) {
            FinishUnattended(window, record);
        }
        return;
    case UnattendedNotice::Event::kNone: return;
    }
}

// The other process waits for the answer, so the update runs once it has
// it, from the message loop.
LRESULT OnCopyData(HWND window, const COPYDATASTRUCT* data) {
    if (data == nullptr || !IsScheduledUpdateHandOver(*data)) {
        return FALSE;
    }
    PostMessageW(window, kRunHandedOverUpdate, 0, 0);
    return TRUE;
}

// Runs as a press of "Update Gadgets Data" would when the program is idle:
// no job, message or other window over it, and no update of its own.
void OnHandedOverUpdate(HWND window, const MainRecord& record) {
    if (!IsWindowEnabled(window) || record.unattended) {
        RecordScheduledUpdate(record.services.history, kSkippedWhileBusy);
        return;
    }
    ShowIfAny(window, ScheduledUpdateMessage(window, record.services));
}

void OnPaint(HWND window, const MainRecord& record) {
    const win::OffscreenPaint paint(window);
    HDC dc = paint.Dc();
    const int width = paint.Width();
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kShellTextColour);
    const int dpi = record.dpi;
    // The frame covers the whole area and so has to come first; the logo and the heading are drawn
    // over it.
    PaintSkinnedFrame(dc, VELMO_BITMAP_MAIN_FRAME, width, paint.Height(), dpi);
    {
        const win::SkinBitmap logo(dc, resources::FindSkin(VELMO_BITMAP_LOGO), dpi);
        const int logo_size = win::Scaled(kLogoSize, dpi);
        // At 96 DPI the logo's left edge is 150 - 32 = 118 and it ends at 50 + 64 = 114, above the
        // heading that starts at 130.
        logo.Copy(dc, width / 2 - logo_size / 2, win::Scaled(kLogoTop, dpi), logo_size, logo_size, 0, 0);
    }
    // Declared after `paint`, this object is destroyed before it, while the device context still
    // exists.
    const win::SelectedObject font(dc, record.title_font.Get());
    RECT area{win::Scaled(kHeadingArea.left, dpi), win::Scaled(kHeadingArea.top, dpi),
              width - win::Scaled(kHeadingArea.right, dpi), paint.Height()};
    DrawTextW(dc, kHeading, -1, &area, DT_SINGLELINE | DT_CENTER | DT_NOPREFIX);
}

void OnDpiChanged(HWND window, MainRecord& record, int dpi, const RECT& suggested) {
    UseDpi(record, dpi);
    FollowDpiChange(window, dpi, suggested, kControlPlaces);
}

std::unique_ptr<MainRecord> MakeMainRecord(const CREATESTRUCTW& create) {
    auto record = std::make_unique<MainRecord>();
    if (const auto* creation = static_cast<const MainWindowCreation*>(create.lpCreateParams)) {
        record->services = creation->services;
        record->start = creation->start;
    }
    return record;
}

LRESULT HandleMainMessage(HWND window, MainRecord& record, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_CREATE:
        UseDpi(record, win::WindowDpi(window));
        CreateControls(window, record.dpi);
        record.focus = ShowCredentials(window);
        win::InitializeKeyboardCues(window);
        if (record.start == MainWindowStart::kScheduledUpdate) {
            record.unattended = std::make_unique<UnattendedNotice>(window, kUnattendedNoticeEvent);
        }
        return 0;
    case WM_PAINT: OnPaint(window, record); return 0;
    case WM_NCHITTEST: return DragAreaHitTest(window, wparam, lparam, record.dpi);
    case WM_DPICHANGED: OnDpiChanged(window, record, LOWORD(wparam), *reinterpret_cast<const RECT*>(lparam)); return 0;
    case WM_COMMAND: OnCommand(window, record, LOWORD(wparam)); return 0;
    case WM_ACTIVATE: KeepFocusAcross(window, record.focus, LOWORD(wparam)); return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: SetFocus(window); return DefWindowProcW(window, message, wparam, lparam);
    case WM_CLOSE: OnClose(window); return 0;
    case WM_COPYDATA: return OnCopyData(window, reinterpret_cast<const COPYDATASTRUCT*>(lparam));
    case kRunHandedOverUpdate: OnHandedOverUpdate(window, record); return 0;
    case kRunScheduledUpdate: OnRunScheduledUpdate(window, record); return 0;
    case kEndScheduledUpdate: OnEndScheduledUpdate(window, record, reinterpret_cast<const wchar_t*>(lparam)); return 0;
    case kUnattendedNoticeEvent: OnUnattendedNotice(window, record, lparam); return 0;
    case WM_TIMER:
        if (wparam == kOutcomeTimer && record.unattended) {
            FinishUnattended(window, record);
        }
        return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(window, message, wparam, lparam);
    }
}

}  // namespace

HWND CreateMainWindow(const MainWindowServices& services, MainWindowStart start) {
    // The screen's DPI is known once the window is, so it is made at 96 DPI's
    // size and sized for its own before it shows.
    MainWindowCreation creation{services, start};
    HWND window = CreateWindowExW(0, kMainWindowClass, kTitle, WS_POPUP, 0, 0, kMainWindowWidth, kMainWindowHeight,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), &creation);
    if (window == nullptr) {
        return nullptr;
    }
    const int dpi = win::WindowDpi(window);
    const int width = win::Scaled(kMainWindowWidth, dpi);
    const int height = win::Scaled(kMainWindowHeight, dpi);
    SetWindowPos(window, nullptr, GetSystemMetrics(SM_CXSCREEN) / 2 - width / 2,
                 GetSystemMetrics(SM_CYSCREEN) / 2 - height / 2, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    ShapeRoundedWindow(window, width, height, dpi);
    if (start == MainWindowStart::kShown) {
        UpdateWindow(window);
        ShowWindow(window, SW_SHOWNORMAL);
    }
    return window;
}

// Because of noexcept, an exception that got this far would end the program instead of unwinding
// into the system code that called the procedure.
LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    return win::RecordWindowProc<MainRecord, MakeMainRecord, HandleMainMessage>(window, message, wparam, lparam);
}

}  // namespace velmo::app

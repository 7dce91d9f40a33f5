#include "app/main_window.h"

#include <array>
#include <memory>
#include <string>

#include "app/control_dpi.h"
#include "app/credentials.h"
#include "app/cue_edit.h"
#include "app/image_button.h"
#include "app/job_input.h"
#include "app/message_box.h"
#include "app/skinned_frame.h"
#include "build_settings.h"
#include "resources/resource_ids.h"
#include "resources/skin_grids.h"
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

namespace {

constexpr wchar_t kTitle[] = L"VelmoAnalyzer";
constexpr wchar_t kHeading[] = L"Velmo Analyzer v1.34";
constexpr wchar_t kNotAvailable[] = L"This feature is not available in the current version.";
constexpr int kLogoSize = 64;
constexpr int kLogoTop = 50;
constexpr RECT kHeadingArea{10, 130, 10, 0};
constexpr int kFieldStyleCentred = ES_CENTER;
constexpr int kFieldStylePassword = ES_CENTER | ES_PASSWORD;

// Every control's edges at 96 DPI, laid out on the window's centre line.
constexpr int kCentre = kMainWindowWidth / 2;
struct ControlPlace {
    int id;
    RECT edges;
};
constexpr std::array<ControlPlace, 10> kControlPlaces{{
    {kCloseButtonId, {kMainWindowWidth - 56, 1, kMainWindowWidth - 11, 21}},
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
};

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
    return RECT{};
}

HWND CreateChild(HWND parent, const wchar_t* class_name, int id, int dpi, LPARAM parameter, DWORD style) {
    const RECT place = PlaceAt(id, dpi);
    return CreateWindowExW(0, class_name, L"", style, place.left, place.top, place.right - place.left,
                           place.bottom - place.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleW(nullptr), reinterpret_cast<void*>(parameter));
}

void CreateField(HWND window, int id, int dpi, int style, const wchar_t* cue) {
    HWND field = CreateChild(window, kCueEditClass, id, dpi, style, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
    SendMessageW(field, EM_LIMITTEXT, kMaxCredentialBytes, 0);
    SendMessageW(field, kEditCueText, 1, reinterpret_cast<LPARAM>(cue));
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
}

// Returns the field to type into first: the password when only the user
// name is remembered.
HWND ShowCredentials(HWND window) {
    const Credentials credentials = LoadCredentials();
    SetDlgItemTextW(window, kUserNameId, credentials.user_name.c_str());
    SetDlgItemTextW(window, kPasswordId, credentials.password.c_str());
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

// Runs the job on the typed credentials, or says why it cannot when one is
// too long to send whole.
template <typename Record>
void RunJobOnFields(HWND window, JobKind kind, const MainWindowServices& services) {
    auto record = std::make_unique<Record>();
    if (!StoreCredential(FieldText(window, kUserNameId), record->user_name) ||
        !StoreCredential(FieldText(window, kPasswordId), record->password)) {
        ShowMessage(window, CredentialTooLongText().c_str());
        return;
    }
    RunJob(window, kind, std::move(record), services.jobs, *services.driver);
}

std::wstring ServicePage(const wchar_t* path) { return L"https://" + win::WidenAscii(build::kServiceHost) + path; }

void OnCommand(HWND window, const MainRecord& record, WORD id) {
    const MainWindowServices& services = record.services;
    switch (id) {
    case kCloseButtonId: SendMessageW(window, WM_CLOSE, 0, 0); return;
    case kLoginId: services.open_url(ServicePage(L"/login.php")); return;
    case kSignUpId: RunJobOnFields<SignUpRecord>(window, kSignUpJob, services); return;
    case kPreRaceId:
    case kPostRaceId: ShowMessage(window, kNotAvailable); return;
    case kHelpId: services.open_url(ServicePage(L"/updates.php")); return;
    case kGadgetsId: services.open_url(ServicePage(L"/gadgets.php")); return;
    case kUpdateGadgetsId: RunJobOnFields<GadgetRecord>(window, kGadgetUpdateJob, services); return;
    default: return;
    }
}

bool IsWithin(HWND window, HWND other) { return other != nullptr && (other == window || IsChild(window, other)); }

// As a dialog does: the focus is noted when another window, such as the
// message or the wait window, takes over, and given back on return.
void OnActivate(HWND window, MainRecord& record, WORD state) {
    if (state == WA_INACTIVE) {
        if (HWND focus = GetFocus(); IsWithin(window, focus)) {
            record.focus = focus;
        }
        return;
    }
    SetFocus(IsWithin(window, record.focus) ? record.focus : window);
}

void OnClose(HWND window) {
    // Disabled means a job or a message window runs its own loop over this
    // window; destroying it now would end that loop and lose the main one's
    // quit, so a close request posted from outside waits for idle.
    if (!IsWindowEnabled(window)) {
        return;
    }
    SaveCredentials(Credentials{FieldText(window, kUserNameId), FieldText(window, kPasswordId)});
    DestroyWindow(window);
}

void OnPaint(HWND window, const MainRecord& record) {
    const win::OffscreenPaint paint(window);
    HDC dc = paint.Dc();
    const int width = paint.Width();
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kShellTextColour);
    const int dpi = record.dpi;
    PaintSkinnedFrame(dc, VELMO_BITMAP_MAIN_FRAME, width, paint.Height(), dpi);
    {
        const win::SkinBitmap logo(dc, resources::FindSkin(VELMO_BITMAP_LOGO), dpi);
        const int logo_size = win::Scaled(kLogoSize, dpi);
        logo.Copy(dc, width / 2 - logo_size / 2, win::Scaled(kLogoTop, dpi), logo_size, logo_size, 0, 0);
    }
    const win::SelectedObject font(dc, record.title_font.Get());
    RECT area{win::Scaled(kHeadingArea.left, dpi), win::Scaled(kHeadingArea.top, dpi),
              width - win::Scaled(kHeadingArea.right, dpi), paint.Height()};
    DrawTextW(dc, kHeading, -1, &area, DT_SINGLELINE | DT_CENTER | DT_NOPREFIX);
}

// Windows suggests the window's place on the new screen; the controls are
// remade for the new DPI and placed again.
void OnDpiChanged(HWND window, MainRecord& record, int dpi, const RECT& suggested) {
    UseDpi(record, dpi);
    const int width = suggested.right - suggested.left;
    const int height = suggested.bottom - suggested.top;
    SetWindowPos(window, nullptr, suggested.left, suggested.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    ShapeRoundedWindow(window, width, height, dpi);
    for (const ControlPlace& place : kControlPlaces) {
        HWND control = GetDlgItem(window, place.id);
        SendMessageW(control, kControlDpi, dpi, 0);
        const RECT edges = win::Scaled(place.edges, dpi);
        SetWindowPos(control, nullptr, edges.left, edges.top, edges.right - edges.left, edges.bottom - edges.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    InvalidateRect(window, nullptr, FALSE);
}

std::unique_ptr<MainRecord> MakeMainRecord(const CREATESTRUCTW& create) {
    auto record = std::make_unique<MainRecord>();
    if (const auto* services = static_cast<const MainWindowServices*>(create.lpCreateParams)) {
        record->services = *services;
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
        return 0;
    case WM_PAINT: OnPaint(window, record); return 0;
    case WM_NCHITTEST: return DragAreaHitTest(window, wparam, lparam, record.dpi);
    case WM_DPICHANGED: OnDpiChanged(window, record, LOWORD(wparam), *reinterpret_cast<const RECT*>(lparam)); return 0;
    case WM_COMMAND: OnCommand(window, record, LOWORD(wparam)); return 0;
    case WM_ACTIVATE: OnActivate(window, record, LOWORD(wparam)); return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: SetFocus(window); return DefWindowProcW(window, message, wparam, lparam);
    case WM_CLOSE: OnClose(window); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(window, message, wparam, lparam);
    }
}

}  // namespace

HWND CreateMainWindow(const MainWindowServices& services) {
    // The screen's DPI is known once the window is, so it is made at 96 DPI's
    // size and sized for its own before it shows.
    HWND window =
        CreateWindowExW(0, kMainWindowClass, kTitle, WS_POPUP, 0, 0, kMainWindowWidth, kMainWindowHeight, nullptr,
                        nullptr, GetModuleHandleW(nullptr), const_cast<MainWindowServices*>(&services));
    if (window == nullptr) {
        return nullptr;
    }
    const int dpi = win::WindowDpi(window);
    const int width = win::Scaled(kMainWindowWidth, dpi);
    const int height = win::Scaled(kMainWindowHeight, dpi);
    SetWindowPos(window, nullptr, GetSystemMetrics(SM_CXSCREEN) / 2 - width / 2,
                 GetSystemMetrics(SM_CYSCREEN) / 2 - height / 2, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    ShapeRoundedWindow(window, width, height, dpi);
    UpdateWindow(window);
    ShowWindow(window, SW_SHOWNORMAL);
    return window;
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    return win::RecordWindowProc<MainRecord, MakeMainRecord, HandleMainMessage>(window, message, wparam, lparam);
}

}  // namespace velmo::app

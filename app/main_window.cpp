#include "app/main_window.h"

#include <array>
#include <memory>
#include <string>

#include "app/credentials.h"
#include "app/cue_edit.h"
#include "app/image_button.h"
#include "app/job_input.h"
#include "app/message_box.h"
#include "app/skinned_frame.h"
#include "build_settings.h"
#include "resources/resource_ids.h"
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
constexpr int kFieldStyleCentred = ES_CENTER;
constexpr int kFieldStylePassword = ES_CENTER | ES_PASSWORD;

struct MainRecord {
    win::Font title_font = win::CreateTahoma(15, FW_BOLD, PROOF_QUALITY);
    MainWindowServices services;
    // The control that gets the keyboard focus when the window is next
    // activated: the first field to fill at start, later the one that had it.
    HWND focus = nullptr;
};

HWND CreateChild(HWND parent, const wchar_t* class_name, const wchar_t* text, int id, RECT place, LPARAM parameter,
                 DWORD style = WS_CHILD | WS_VISIBLE) {
    return CreateWindowExW(0, class_name, text, style, place.left, place.top, place.right, place.bottom, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                           reinterpret_cast<void*>(parameter));
}

void CreateField(HWND window, int id, int x, int y, int style, const wchar_t* cue) {
    HWND field =
        CreateChild(window, kCueEditClass, L"", id, RECT{x, y, 160, 33}, style, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
    SendMessageW(field, EM_LIMITTEXT, kMaxCredentialBytes, 0);
    SendMessageW(field, kEditCueText, 1, reinterpret_cast<LPARAM>(cue));
}

void CreateControls(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    const int centre = client.right / 2;
    HWND close = CreateChild(window, kImageButtonClass, L"", kCloseButtonId, RECT{client.right - 56, 1, 45, 20}, 0);
    SendMessageW(close, kButtonSkin, PropertyWord(true, false), VELMO_BITMAP_CLOSE_BUTTON);
    SendMessageW(close, kButtonPaintMode, PropertyWord(true, false), kWholeImageSkin);
    CreateField(window, kUserNameId, centre - 80, 161, kFieldStyleCentred, L"Velmo Username");
    CreateField(window, kPasswordId, centre - 80, 198, kFieldStylePassword, L"Velmo Password");
    struct TextButton {
        const wchar_t* caption;
        int id;
        int x;
        int y;
        int width;
    };
    const std::array<TextButton, 7> buttons{{
        {L"Login", kLoginId, centre - 101, 259, 100},
        {L"Signup", kSignUpId, centre + 1, 259, 100},
        {L"Pre-Race", kPreRaceId, centre - 101, 297, 100},
        {L"Post-Race", kPostRaceId, centre + 1, 297, 100},
        {L"Gadgets", kGadgetsId, centre - 101, 335, 100},
        {L"Help", kHelpId, centre + 1, 335, 100},
        {L"Update Gadgets Data", kUpdateGadgetsId, centre - 101, 380, 202},
    }};
    for (const TextButton& button : buttons) {
        CreateTextButton(window, button.caption, button.id, button.x, button.y, button.width, 33);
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
    std::array<wchar_t, kCredentialLength + 1> text{};
    GetDlgItemTextW(window, id, text.data(), static_cast<int>(text.size()));
    return text.data();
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
    PaintSkinnedFrame(dc, VELMO_BITMAP_MAIN_FRAME, width, paint.Height());
    {
        const win::SkinBitmap logo(dc, VELMO_BITMAP_LOGO);
        logo.Copy(dc, width / 2 - kLogoSize / 2, 50, kLogoSize, kLogoSize, 0, 0);
    }
    const win::SelectedObject font(dc, record.title_font.Get());
    RECT area{10, 130, width - 10, paint.Height()};
    DrawTextW(dc, kHeading, -1, &area, DT_SINGLELINE | DT_CENTER | DT_NOPREFIX);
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
        CreateControls(window);
        record.focus = ShowCredentials(window);
        win::InitializeKeyboardCues(window);
        return 0;
    case WM_PAINT: OnPaint(window, record); return 0;
    case WM_NCHITTEST: return DragAreaHitTest(window, wparam, lparam);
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
    const int x = GetSystemMetrics(SM_CXSCREEN) / 2 - kMainWindowWidth / 2;
    const int y = GetSystemMetrics(SM_CYSCREEN) / 2 - kMainWindowHeight / 2;
    HWND window =
        CreateWindowExW(0, kMainWindowClass, kTitle, WS_POPUP, x, y, kMainWindowWidth, kMainWindowHeight, nullptr,
                        nullptr, GetModuleHandleW(nullptr), const_cast<MainWindowServices*>(&services));
    if (window == nullptr) {
        return nullptr;
    }
    ShapeRoundedWindow(window, kMainWindowWidth, kMainWindowHeight);
    UpdateWindow(window);
    ShowWindow(window, SW_SHOWNORMAL);
    return window;
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    return win::RecordWindowProc<MainRecord, MakeMainRecord, HandleMainMessage>(window, message, wparam, lparam);
}

}  // namespace velmo::app

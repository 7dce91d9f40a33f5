#include "app/cue_edit.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "app/control_dpi.h"
#include "app/skinned_frame.h"
#include "win/accessible_client.h"
#include "win/display_scale.h"
#include "win/fonts.h"
#include "win/offscreen_paint.h"
#include "win/window_procedure.h"
#include "win/window_queries.h"

namespace velmo::app {
namespace {

constexpr COLORREF kFieldBackground = RGB(243, 243, 243);
constexpr COLORREF kCueColour = RGB(155, 155, 157);
constexpr COLORREF kCornerColour = RGB(244, 244, 244);
constexpr std::array<COLORREF, 3> kFrameColours{RGB(220, 220, 220), RGB(233, 233, 233), RGB(239, 239, 239)};
// Sizes at 96 DPI. Below this height the inner edit is one line that
// scrolls sideways.
constexpr int kMultiLineHeight = 46;
// The inner edit's place: inset from the left and top, less than the
// control by its width and height.
constexpr RECT kInnerEditPlace{7, 10, 14, 19};
constexpr int kCueMargin = 10;

std::optional<win::AccessibleFacts> FrameFacts(HWND window);
std::optional<win::AccessibleFacts> InnerEditFacts(HWND inner);
constexpr win::AccessibleKind kFrameAccessibility{FrameFacts, nullptr};
constexpr win::AccessibleKind kInnerEditAccessibility{InnerEditFacts, nullptr};

struct EditRecord {
    int dpi = win::kDefaultDpi;
    win::Font font;
    win::Brush background{CreateSolidBrush(kFieldBackground)};
    std::array<wchar_t, kMaxCueLength + 1> cue{};
    // The standard edit's own procedure, behind the one that answers for it
    // to accessibility tools.
    WNDPROC inner_procedure = nullptr;
    win::AccessibleClient accessible{kFrameAccessibility};
    win::AccessibleClient inner_accessible{kInnerEditAccessibility};
};

HWND InnerEdit(HWND window) { return GetDlgItem(window, kInnerEditId); }

bool IsPassword(HWND inner) { return (GetWindowLongPtrW(inner, GWL_STYLE) & ES_PASSWORD) != 0; }

// To accessibility tools the frame and the edit in it are the one field,
// named by its cue whether it is empty or filled; a password's text is
// never told.
std::optional<win::AccessibleFacts> FieldFacts(HWND window, HWND told) {
    const EditRecord* edit = win::RecordOf<EditRecord>(window);
    if (edit == nullptr) {
        return std::nullopt;
    }
    HWND inner = InnerEdit(window);
    const bool password = IsPassword(inner);
    return win::AccessibleFacts{
        .name = edit->cue.data(),
        .role = ROLE_SYSTEM_TEXT,
        .state = win::WindowStates(told) | (password ? STATE_SYSTEM_PROTECTED : 0),
        .default_action = {},
        .value = password ? std::nullopt : std::optional(win::WindowText(inner, GetWindowTextLengthW(inner))),
    };
}

std::optional<win::AccessibleFacts> FrameFacts(HWND window) { return FieldFacts(window, window); }
std::optional<win::AccessibleFacts> InnerEditFacts(HWND inner) { return FieldFacts(GetParent(inner), inner); }

// The inner edit is made after the control's record and goes before it; the
// edit class's own procedure stands in should a message come in between.
LRESULT CALLBACK InnerEditProc(HWND inner, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    EditRecord* edit = win::RecordOf<EditRecord>(GetParent(inner));
    if (edit == nullptr) {
        return CallWindowProcW(reinterpret_cast<WNDPROC>(GetClassLongPtrW(inner, GCLP_WNDPROC)), inner, message, wparam,
                               lparam);
    }
    if (message == WM_GETOBJECT && win::AsksForClient(lparam)) {
        try {
            return edit->inner_accessible.Answer(inner, wparam);
        } catch (...) {
            return 0;
        }
    }
    return CallWindowProcW(edit->inner_procedure, inner, message, wparam, lparam);
}

void ShowInnerIfFilled(HWND inner) { ShowWindow(inner, GetWindowTextLengthW(inner) > 0 ? SW_SHOW : SW_HIDE); }

int ScaledFor(const EditRecord& edit, int value) { return win::Scaled(value, edit.dpi); }

void UseDpi(EditRecord& edit, int dpi) {
    edit.dpi = dpi;
    edit.font = win::CreateTahoma(13, FW_NORMAL, NONANTIALIASED_QUALITY, dpi);
}

// Left, top, width and height in the control of `size`.
RECT InnerEditPlace(const EditRecord& edit, SIZE size) {
    return RECT{ScaledFor(edit, kInnerEditPlace.left), ScaledFor(edit, kInnerEditPlace.top),
                size.cx - ScaledFor(edit, kInnerEditPlace.right), size.cy - ScaledFor(edit, kInnerEditPlace.bottom)};
}

void PlaceInnerEdit(HWND window, const EditRecord& edit) {
    const RECT place = InnerEditPlace(edit, win::ClientSize(window));
    SetWindowPos(InnerEdit(window), nullptr, place.left, place.top, place.right, place.bottom,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void OnCreate(HWND window, EditRecord& edit, const CREATESTRUCTW& create) {
    const auto extra_style = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(create.lpCreateParams));
    const DWORD lines = create.cy >= ScaledFor(edit, kMultiLineHeight) ? ES_MULTILINE : ES_AUTOHSCROLL;
    const RECT place = InnerEditPlace(edit, SIZE{create.cx, create.cy});
    HWND inner = CreateWindowExW(
        0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | extra_style | lines, place.left, place.top, place.right, place.bottom,
        window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kInnerEditId)), create.hInstance, nullptr);
    SendMessageW(inner, WM_SETFONT, reinterpret_cast<WPARAM>(edit.font.Get()), FALSE);
    edit.inner_procedure =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(inner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(InnerEditProc)));
}

void OnDpi(HWND window, EditRecord& edit, int dpi) {
    UseDpi(edit, dpi);
    SendMessageW(InnerEdit(window), WM_SETFONT, reinterpret_cast<WPARAM>(edit.font.Get()), TRUE);
    InvalidateRect(window, nullptr, FALSE);
}

void OnStyleBits(HWND window, WPARAM wparam, LPARAM lparam) {
    HWND inner = InnerEdit(window);
    const LONG_PTR style = GetWindowLongPtrW(inner, GWL_STYLE);
    SetWindowLongPtrW(inner, GWL_STYLE, LOWORD(wparam) != 0 ? style | lparam : style & ~lparam);
    if (HIWORD(wparam) != 0) {
        InvalidateRect(inner, nullptr, TRUE);
    }
}

void OnCueText(HWND window, EditRecord& edit, WPARAM wparam, LPARAM lparam) {
    if (LOWORD(wparam) != 0) {
        const auto* text = reinterpret_cast<const wchar_t*>(lparam);
        edit.cue.fill(L'\0');
        for (int i = 0; i < kMaxCueLength && text != nullptr && text[i] != L'\0'; ++i) {
            edit.cue[i] = text[i];
        }
        // The cue is drawn by this control, so it is redrawn too.
        InvalidateRect(window, nullptr, FALSE);
    } else if (auto* buffer = reinterpret_cast<wchar_t*>(lparam); buffer != nullptr && HIWORD(wparam) > 0) {
        const std::size_t count = std::min<std::size_t>(HIWORD(wparam) - 1, wcslen(edit.cue.data()));
        std::copy_n(edit.cue.data(), count, buffer);
        buffer[count] = L'\0';
    }
    InvalidateRect(InnerEdit(window), nullptr, TRUE);
}

// The frame is the tab stop; typing goes to the inner edit, all of whose
// text is selected, as in a dialog.
void OnFocus(HWND window) {
    HWND inner = InnerEdit(window);
    ShowWindow(inner, SW_SHOW);
    SetFocus(inner);
    SendMessageW(inner, EM_SETSEL, 0, -1);
}

void OnInnerCommand(HWND window, WPARAM wparam) {
    const WORD code = HIWORD(wparam);
    SendMessageW(GetParent(window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), code),
                 reinterpret_cast<LPARAM>(window));
    HWND inner = InnerEdit(window);
    // The focus may also come to the inner edit straight, as when the window
    // gives it back to the control that had it: what is typed must show.
    if (code == EN_SETFOCUS) {
        ShowWindow(inner, SW_SHOW);
    } else if (code == EN_KILLFOCUS || (code == EN_CHANGE && GetFocus() != inner)) {
        ShowInnerIfFilled(inner);
    }
}

LRESULT OnInnerColour(const EditRecord& edit, HDC dc) {
    SetTextColor(dc, kShellTextColour);
    SetBkColor(dc, kFieldBackground);
    return reinterpret_cast<LRESULT>(edit.background.Get());
}

void OnPaint(HWND window, const EditRecord& edit) {
    const win::OffscreenPaint paint(window);
    HDC dc = paint.Dc();
    const int width = paint.Width();
    const int height = paint.Height();
    win::FillSolid(dc, RECT{0, 0, width, height}, kFieldBackground);
    {
        const win::SelectedObject font(dc, edit.font.Get());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, kCueColour);
        RECT area{ScaledFor(edit, kCueMargin), 0, width - ScaledFor(edit, kCueMargin), height};
        DrawTextW(dc, edit.cue.data(), -1, &area, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    }
    // Each ring of the frame is a pixel wide at 96 DPI.
    for (int ring = 0; ring < static_cast<int>(kFrameColours.size()); ++ring) {
        const win::Brush brush(CreateSolidBrush(kFrameColours[ring]));
        for (int inset = ScaledFor(edit, ring); inset < ScaledFor(edit, ring + 1); ++inset) {
            RECT frame{inset, inset, width - inset, height - inset};
            FrameRect(dc, &frame, brush.Get());
        }
    }
    for (const POINT corner : {POINT{0, 0}, POINT{width - 1, 0}, POINT{0, height - 1}, POINT{width - 1, height - 1}}) {
        SetPixel(dc, corner.x, corner.y, kCornerColour);
    }
}

bool IsPassedToInnerEdit(UINT message) {
    switch (message) {
    case WM_SETTEXT:
    case EM_SETSEL:
    case EM_LIMITTEXT:
    case EM_SETPASSWORDCHAR:
    case EM_GETPASSWORDCHAR:
    case EM_GETLIMITTEXT: return true;
    default: return false;
    }
}

std::unique_ptr<EditRecord> MakeEditRecord(const CREATESTRUCTW& create) {
    auto edit = std::make_unique<EditRecord>();
    UseDpi(*edit, win::WindowDpi(create.hwndParent));
    return edit;
}

// Windows lets no other program read a password edit's text; asked
// through this control, the edit could not tell who asks, so the control
// refuses it while its thread handles a message from another thread. A
// request from this thread then looks the same, which is why the program
// reads its own fields with CueEditText.
LRESULT OnGetText(HWND window, WPARAM wparam, LPARAM lparam) {
    HWND inner = InnerEdit(window);
    if (InSendMessage() && IsPassword(inner)) {
        if (auto* buffer = reinterpret_cast<wchar_t*>(lparam); buffer != nullptr && wparam > 0) {
            buffer[0] = L'\0';
        }
        return 0;
    }
    return SendMessageW(inner, WM_GETTEXT, wparam, lparam);
}

LRESULT HandleEditMessage(HWND window, EditRecord& edit, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_GETTEXT) {
        return OnGetText(window, wparam, lparam);
    }
    if (IsPassedToInnerEdit(message)) {
        return SendMessageW(InnerEdit(window), message, wparam, lparam);
    }
    switch (message) {
    case WM_CREATE: OnCreate(window, edit, *reinterpret_cast<const CREATESTRUCTW*>(lparam)); return 0;
    case kEditStyleBits: OnStyleBits(window, wparam, lparam); return 0;
    case kEditCueText: OnCueText(window, edit, wparam, lparam); return 0;
    case WM_COMMAND:
        if (reinterpret_cast<HWND>(lparam) == InnerEdit(window)) {
            OnInnerCommand(window, wparam);
        }
        return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC: return OnInnerColour(edit, reinterpret_cast<HDC>(wparam));
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        ShowWindow(InnerEdit(window), SW_SHOW);
        SetFocus(InnerEdit(window));
        return DefWindowProcW(window, message, wparam, lparam);
    case WM_PAINT: OnPaint(window, edit); return 0;
    case WM_SETFOCUS: OnFocus(window); return 0;
    case WM_SIZE: PlaceInnerEdit(window, edit); return 0;
    case kControlDpi: OnDpi(window, edit, static_cast<int>(wparam)); return 0;
    case WM_GETOBJECT: return edit.accessible.OnGetObject(window, wparam, lparam);
    default: return DefWindowProcW(window, message, wparam, lparam);
    }
}

}  // namespace

LRESULT CALLBACK CueEditProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    return win::RecordWindowProc<EditRecord, MakeEditRecord, HandleEditMessage>(window, message, wparam, lparam);
}

std::wstring CueEditText(HWND field, int most) { return win::WindowText(InnerEdit(field), most); }

}  // namespace velmo::app

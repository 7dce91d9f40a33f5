#include "app/check_box.h"

#include <windowsx.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "app/control_dpi.h"
#include "app/skinned_frame.h"
#include "resources/resource_ids.h"
#include "resources/skin_grids.h"
#include "win/accessible_client.h"
#include "win/display_scale.h"
#include "win/fonts.h"
#include "win/keyboard_cues.h"
#include "win/offscreen_paint.h"
#include "win/skin_bitmap.h"
#include "win/window_procedure.h"
#include "win/window_queries.h"

namespace velmo::app {
namespace {

// Posted by the accessible object: the tool that asked has its answer
// before the box turns over.
constexpr UINT kDefaultActionToggle = WM_USER + 16;

// Sizes at 96 DPI: the skin's cell, and the gap between box and caption.
constexpr int kBoxSize = 16;
constexpr int kCaptionGap = 6;
constexpr int kMaxCaptionLength = 128;
constexpr COLORREF kDisabledCaption = RGB(169, 169, 169);

// The skin's rows.
enum BoxLook { kNormal, kHover, kPressed };

std::optional<win::AccessibleFacts> CheckBoxFacts(HWND window);
bool StartDefaultAction(HWND window);
constexpr win::AccessibleKind kCheckBoxAccessibility{CheckBoxFacts, StartDefaultAction};

struct CheckBoxRecord {
    int dpi = win::kDefaultDpi;
    win::Font font;
    bool checked = false;
    bool hover = false;
    bool pressed = false;
    // Held down by Space rather than by the pointer.
    bool key_press = false;
    win::AccessibleClient accessible{kCheckBoxAccessibility};
};

void UseDpi(CheckBoxRecord& box, int dpi) {
    box.dpi = dpi;
    box.font = win::CreateTahoma(13, FW_NORMAL, NONANTIALIASED_QUALITY, dpi);
}

void Redraw(HWND window) { InvalidateRect(window, nullptr, FALSE); }

bool CursorInside(HWND window) {
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(window, &cursor);
    RECT client{};
    GetClientRect(window, &client);
    return PtInRect(&client, cursor) != FALSE;
}

void Toggle(HWND window, CheckBoxRecord& box) {
    box.checked = !box.checked;
    Redraw(window);
    win::RaiseClientEvent(window, EVENT_OBJECT_STATECHANGE);
    SendMessageW(GetParent(window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), BN_CLICKED),
                 reinterpret_cast<LPARAM>(window));
}

void OnLeftButtonDown(HWND window, CheckBoxRecord& box) {
    if (box.key_press) {
        return;
    }
    box.pressed = true;
    SetCapture(window);
    SetFocus(window);
    Redraw(window);
}

void OnMouseMove(HWND window, CheckBoxRecord& box) {
    if (!box.hover) {
        box.hover = true;
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, window, 0};
        TrackMouseEvent(&track);
        Redraw(window);
    }
    // While held, the pressed look follows the pointer, as a button's does.
    if (GetCapture() == window && !box.key_press && CursorInside(window) != box.pressed) {
        box.pressed = !box.pressed;
        Redraw(window);
    }
}

void OnMouseLeave(HWND window, CheckBoxRecord& box) {
    box.hover = false;
    Redraw(window);
}

void OnLeftButtonUp(HWND window, const CheckBoxRecord& box) {
    if (GetCapture() != window || box.key_press) {
        return;
    }
    const bool counts = box.pressed && CursorInside(window);
    // Losing the capture lets go of the press.
    ReleaseCapture();
    if (CheckBoxRecord* still = win::RecordOf<CheckBoxRecord>(window); still != nullptr && counts) {
        Toggle(window, *still);
    }
}

void OnCaptureLost(HWND window, CheckBoxRecord& box) {
    box.pressed = false;
    box.key_press = false;
    Redraw(window);
}

// As Windows' own check boxes: Space holds the box down and turns it over on
// its way up; Escape or the focus leaving in between lets go.
void OnKeyDown(HWND window, CheckBoxRecord& box, WPARAM key) {
    if (key == VK_ESCAPE && box.key_press) {
        ReleaseCapture();
        return;
    }
    if (key != VK_SPACE || box.pressed) {
        return;
    }
    box.pressed = true;
    box.key_press = true;
    SetCapture(window);
    Redraw(window);
}

void OnKeyUp(HWND window, const CheckBoxRecord& box, WPARAM key) {
    if (key != VK_SPACE || !box.key_press) {
        return;
    }
    ReleaseCapture();
    if (CheckBoxRecord* still = win::RecordOf<CheckBoxRecord>(window)) {
        Toggle(window, *still);
    }
}

void OnFocusChange(HWND window, const CheckBoxRecord& box, bool gained) {
    if (!gained && box.key_press) {
        ReleaseCapture();
    }
    Redraw(window);
}

// Escape reaches the box only while Space holds it; otherwise the window's
// dialog keys have it, and Enter goes to the window's default button.
LRESULT DialogCode(const CheckBoxRecord& box, const MSG* message) {
    const bool escape = message != nullptr && message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE;
    return escape && box.key_press ? DLGC_BUTTON | DLGC_WANTMESSAGE : DLGC_BUTTON;
}

LRESULT OnSetCheck(HWND window, CheckBoxRecord& box, WPARAM state) {
    const bool checked = state == BST_CHECKED;
    if (checked != box.checked) {
        box.checked = checked;
        Redraw(window);
        win::RaiseClientEvent(window, EVENT_OBJECT_STATECHANGE);
    }
    return 0;
}

std::wstring Caption(HWND window) { return win::WindowText(window, kMaxCaptionLength); }

void OnPaint(HWND window, const CheckBoxRecord& box) {
    const win::OffscreenPaint paint(window);
    HDC dc = paint.Dc();
    const int width = paint.Width();
    const int height = paint.Height();
    win::FillSolid(dc, RECT{0, 0, width, height}, RGB(255, 255, 255));
    const bool enabled = IsWindowEnabled(window) != FALSE;
    const BoxLook look = !enabled ? kNormal : box.pressed ? kPressed : box.hover ? kHover : kNormal;
    const int cell = win::Scaled(kBoxSize, box.dpi);
    {
        const win::SkinBitmap skin(dc, resources::FindSkin(VELMO_BITMAP_CHECK_BOX), box.dpi);
        skin.Copy(dc, 0, (height - cell) / 2, cell, cell, box.checked ? cell : 0, look * cell);
    }
    const std::wstring caption = Caption(window);
    const win::SelectedObject font(dc, box.font.Get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, enabled ? kShellTextColour : kDisabledCaption);
    const UINT format = DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX;
    RECT area{cell + win::Scaled(kCaptionGap, box.dpi), 0, width, height};
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &area, format);
    if (win::ShowsFocusMark(window)) {
        RECT text = area;
        DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text, format | DT_CALCRECT);
        const int middle = height / 2;
        const int half = (text.bottom - text.top) / 2;
        win::DrawFocusMark(dc, RECT{text.left - 2, middle - half - 1, std::min<LONG>(text.right + 2, width),
                                    middle - half + (text.bottom - text.top) + 1});
    }
}

// A check button to accessibility tools, named by its caption; its default
// action is the one a click has.
std::optional<win::AccessibleFacts> CheckBoxFacts(HWND window) {
    const CheckBoxRecord* box = win::RecordOf<CheckBoxRecord>(window);
    if (box == nullptr) {
        return std::nullopt;
    }
    long state = win::WindowStates(window);
    if (box->checked) {
        state |= STATE_SYSTEM_CHECKED;
    }
    if (box->pressed) {
        state |= STATE_SYSTEM_PRESSED;
    }
    return win::AccessibleFacts{
        .name = Caption(window),
        .role = ROLE_SYSTEM_CHECKBUTTON,
        .state = state,
        .default_action = box->checked ? L"Uncheck" : L"Check",
        .value = std::nullopt,
    };
}

bool StartDefaultAction(HWND window) {
    return IsWindowEnabled(window) && PostMessageW(window, kDefaultActionToggle, 0, 0);
}

std::unique_ptr<CheckBoxRecord> MakeCheckBoxRecord(const CREATESTRUCTW& create) {
    auto box = std::make_unique<CheckBoxRecord>();
    UseDpi(*box, win::WindowDpi(create.hwndParent));
    return box;
}

LRESULT HandleCheckBoxMessage(HWND window, CheckBoxRecord& box, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_LBUTTONDOWN: OnLeftButtonDown(window, box); return 0;
    case WM_MOUSEMOVE: OnMouseMove(window, box); return 0;
    case WM_MOUSELEAVE: OnMouseLeave(window, box); return 0;
    case WM_LBUTTONUP: OnLeftButtonUp(window, box); return 0;
    case WM_CAPTURECHANGED: OnCaptureLost(window, box); return 0;
    case WM_KEYDOWN: OnKeyDown(window, box, wparam); return 0;
    case WM_KEYUP: OnKeyUp(window, box, wparam); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: OnFocusChange(window, box, message == WM_SETFOCUS); return 0;
    case WM_ENABLE: Redraw(window); return 0;
    case WM_SETTEXT: {
        const LRESULT set = DefWindowProcW(window, message, wparam, lparam);
        Redraw(window);
        return set;
    }
    case WM_UPDATEUISTATE: Redraw(window); return DefWindowProcW(window, message, wparam, lparam);
    case WM_GETDLGCODE: return DialogCode(box, reinterpret_cast<const MSG*>(lparam));
    case WM_PAINT: OnPaint(window, box); return 0;
    case BM_GETCHECK: return box.checked ? BST_CHECKED : BST_UNCHECKED;
    case BM_SETCHECK: return OnSetCheck(window, box, wparam);
    case kControlDpi:
        UseDpi(box, static_cast<int>(wparam));
        Redraw(window);
        return 0;
    case kDefaultActionToggle:
        if (IsWindowEnabled(window)) {
            Toggle(window, box);
        }
        return 0;
    case WM_GETOBJECT: return box.accessible.OnGetObject(window, wparam, lparam);
    default: return DefWindowProcW(window, message, wparam, lparam);
    }
}

}  // namespace

LRESULT CALLBACK CheckBoxProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    return win::RecordWindowProc<CheckBoxRecord, MakeCheckBoxRecord, HandleCheckBoxMessage>(window, message, wparam,
                                                                                            lparam);
}

HWND CreateCheckBox(HWND parent, const wchar_t* caption, int id, const RECT& place) {
    return CreateWindowExW(0, kCheckBoxClass, caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP, place.left, place.top,
                           place.right - place.left, place.bottom - place.top, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
}

}  // namespace velmo::app

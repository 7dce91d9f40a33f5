#include "app/image_button.h"

#include <windowsx.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "app/control_dpi.h"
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

enum ButtonTimer : UINT_PTR {
    kHoverWatch = 100,
    kPressTracking = 101,
    kSpinRepeat = 102,
    kHoverNotice = 103,
};

enum ButtonState { kNormal, kHover, kPressed, kDisabled };

// Posted by the button's accessible object: its default action works as a
// click, but after the tool that asked for it has its answer.
constexpr UINT kDefaultActionPress = WM_USER + 16;

// The skin's geometry and the properties' places are at 96 DPI.
constexpr int kBandHeight = 33;
constexpr int kCornerSize = 18;
constexpr int kRightColumnsX = 19;
constexpr int kMaxCaptionLength = 128;
// The focus mark runs inside the skin's rounded border.
constexpr int kFocusMarkInset = 3;

std::optional<win::AccessibleFacts> ButtonFacts(HWND window);
bool StartDefaultAction(HWND window);
constexpr win::AccessibleKind kButtonAccessibility{ButtonFacts, StartDefaultAction};

struct ButtonRecord {
    int kind = kPushButton;
    int paint_mode = kNinePieceSkin;
    int skin = 0;
    int icon = 0;
    int second_icon = 0;
    int dpi = win::kDefaultDpi;
    win::Font caption_font;
    int icon_x = 0;
    int icon_y = 0;
    int second_icon_x = 0;
    int second_icon_y = 0;
    int caption_left = -1;
    int inset = 2;
    // In pixels: the whole button as made, its size less the inset once one
    // is set; it stays when the button is resized, and scales with its DPI.
    RECT active{};
    // Indexed by ButtonState.
    std::array<COLORREF, 4> caption_colours{RGB(81, 81, 81), RGB(51, 51, 51), RGB(51, 51, 51), RGB(169, 169, 169)};
    int minimum = 0;
    int maximum = 0;
    int value = 0;
    int checked = 0;
    int toggle_allowed = 1;
    bool hover = false;
    bool pressed = false;
    // Pressed by Space rather than by the pointer: released by the key.
    bool key_press = false;
    bool first_repeat = false;
    // Said in place of the caption, when set.
    std::wstring accessible_name;
    win::AccessibleClient accessible{kButtonAccessibility};
};

POINT CursorInClient(HWND window) {
    POINT cursor{};
    GetCursorPos(&cursor);
    ScreenToClient(window, &cursor);
    return cursor;
}

int ScaledFor(const ButtonRecord& button, int value) { return win::Scaled(value, button.dpi); }

// Polled rather than tracked with leave notifications: the window under the
// cursor must be this control, and the cursor inside its active area.
bool PointerOver(HWND window, const ButtonRecord& button) {
    POINT cursor{};
    GetCursorPos(&cursor);
    if (WindowFromPoint(cursor) != window) {
        return false;
    }
    ScreenToClient(window, &cursor);
    return PtInRect(&button.active, cursor) != FALSE;
}

void Redraw(HWND window) { InvalidateRect(window, nullptr, FALSE); }

void ReportClick(HWND window) {
    SendMessageW(GetParent(window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), 0), reinterpret_cast<LPARAM>(window));
}

void SendNotice(HWND window, ButtonNotice code) {
    NMHDR header{window, static_cast<UINT_PTR>(GetDlgCtrlID(window)), code};
    SendMessageW(GetParent(window), WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

void ClampValue(ButtonRecord& button) {
    button.value = std::clamp(button.value, button.minimum, std::max(button.minimum, button.maximum));
}

int* SingleProperty(ButtonRecord& button, UINT message) {
    switch (message) {
    case kButtonKind: return &button.kind;
    case kButtonPaintMode: return &button.paint_mode;
    case kButtonSkin: return &button.skin;
    case kButtonIcon: return &button.icon;
    case kButtonSecondIcon: return &button.second_icon;
    case kButtonInset: return &button.inset;
    case kButtonCaptionLeft: return &button.caption_left;
    case kButtonChecked: return &button.checked;
    case kButtonToggleAllowed: return &button.toggle_allowed;
    case kButtonValue: return &button.value;
    default: return nullptr;
    }
}

std::pair<int*, int*> PairProperty(ButtonRecord& button, UINT message) {
    switch (message) {
    case kButtonIconPosition: return {&button.icon_x, &button.icon_y};
    case kButtonSecondIconPosition: return {&button.second_icon_x, &button.second_icon_y};
    default: return {&button.minimum, &button.maximum};
    }
}

LRESULT OnProperty(HWND window, ButtonRecord& button, UINT message, WPARAM wparam, LPARAM lparam) {
    const bool set = LOWORD(wparam) != 0;
    LRESULT result = 0;
    if (int* field = SingleProperty(button, message)) {
        if (set) {
            *field = static_cast<int>(lparam);
        }
        if (set && message == kButtonInset) {
            const SIZE size = win::ClientSize(window);
            const int inset = ScaledFor(button, *field);
            button.active = RECT{inset, inset, size.cx - inset, size.cy - inset};
        }
        result = *field;
    } else {
        auto [first, second] = PairProperty(button, message);
        if (set) {
            *first = static_cast<short>(LOWORD(lparam));
            *second = static_cast<short>(HIWORD(lparam));
        }
        result = MAKELONG(static_cast<WORD>(*first), static_cast<WORD>(*second));
    }
    if (HIWORD(wparam) != 0) {
        Redraw(window);
    }
    return result;
}

LRESULT OnMouseMove(HWND window, ButtonRecord& button) {
    if (!button.hover && PointerOver(window, button)) {
        button.hover = true;
        Redraw(window);
        SetTimer(window, kHoverWatch, 10, nullptr);
        SetTimer(window, kHoverNotice, 191, nullptr);
    }
    return 1;
}

void OnLeftButtonDown(HWND window, ButtonRecord& button) {
    if (button.key_press || !PointerOver(window, button)) {
        return;
    }
    if (button.kind == kLatchButton) {
        button.pressed = !button.pressed;
        Redraw(window);
        SetFocus(window);
        if (!button.pressed) {
            ReleaseCapture();
            return;
        }
        SetCapture(window);
        if (IsWindowEnabled(window)) {
            ReportClick(window);
        }
        return;
    }
    button.pressed = true;
    Redraw(window);
    SetCapture(window);
    if (button.kind == kSpinButton) {
        button.first_repeat = true;
        SetTimer(window, kSpinRepeat, 399, nullptr);
    } else {
        SetTimer(window, kPressTracking, 10, nullptr);
    }
    SetFocus(window);
}

void ApplyClick(HWND window, ButtonRecord& button) {
    switch (button.kind) {
    case kToggleButton:
        if (button.toggle_allowed) {
            button.checked = !button.checked;
        }
        break;
    case kCycleButton:
        if (++button.value > button.maximum) {
            button.value = button.minimum;
        }
        break;
    case kSpinButton:
        if (button.first_repeat) {
            button.value += CursorInClient(window).y <= win::ClientSize(window).cy / 2 ? 1 : -1;
            ClampValue(button);
        }
        break;
    default: break;
    }
}

void Click(HWND window, ButtonRecord& button) {
    ApplyClick(window, button);
    ReportClick(window);
}

// Ends a press by the pointer or the key; the click counts when the press
// was still held and `counts`.
void EndPress(HWND window, ButtonRecord& button, bool counts) {
    const bool was_pressed = button.pressed;
    button.pressed = false;
    button.key_press = false;
    Redraw(window);
    KillTimer(window, button.kind == kSpinButton ? kSpinRepeat : kPressTracking);
    // Losing the capture sends the leave notice at once, before the click.
    ReleaseCapture();
    ButtonRecord* still = win::RecordOf<ButtonRecord>(window);
    if (still == nullptr || !IsWindowEnabled(window) || !counts || !was_pressed) {
        return;
    }
    Click(window, *still);
}

void OnLeftButtonUp(HWND window, ButtonRecord& button) {
    if (button.kind == kLatchButton || button.key_press) {
        return;
    }
    EndPress(window, button, button.kind == kSpinButton || PointerOver(window, button));
}

// Space works the kinds a click works alike; a spin's step and a latch
// follow the pointer, so they are left to it.
bool TakesSpace(const ButtonRecord& button) {
    return button.kind == kPushButton || button.kind == kToggleButton || button.kind == kCycleButton;
}

// As Windows' own buttons: Space presses on its way down and clicks on its
// way up; Escape or the focus leaving in between lets go without a click.
void OnKeyDown(HWND window, ButtonRecord& button, WPARAM key) {
    if (key == VK_ESCAPE && button.key_press) {
        ReleaseCapture();
        return;
    }
    if (key != VK_SPACE || button.pressed || !TakesSpace(button)) {
        return;
    }
    button.pressed = true;
    button.key_press = true;
    Redraw(window);
    // As the pointer's press, it holds the capture: clicks come here and are
    // ignored, and another window taking the capture ends the press.
    SetCapture(window);
}

void OnKeyUp(HWND window, ButtonRecord& button, WPARAM key) {
    if (key == VK_SPACE && button.key_press) {
        EndPress(window, button, true);
    }
}

void OnFocusChange(HWND window, const ButtonRecord& button, bool gained) {
    if (!gained && button.key_press) {
        ReleaseCapture();
    }
    Redraw(window);
}

// Escape reaches the button only while Space holds it down; otherwise the
// window's dialog keys have it.
LRESULT DialogCode(const ButtonRecord& button, const MSG* message) {
    const bool escape = message != nullptr && message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE;
    // A focused push button takes Enter from the window's dialog keys, as a
    // default push button does.
    const LRESULT code = button.kind == kPushButton ? DLGC_BUTTON | DLGC_DEFPUSHBUTTON : DLGC_BUTTON;
    return escape && button.key_press ? code | DLGC_WANTMESSAGE : code;
}

void OnSpinRepeat(HWND window, ButtonRecord& button) {
    const int y = CursorInClient(window).y;
    const int height = win::ClientSize(window).cy;
    const int m = ScaledFor(button, button.inset);
    if (y < m) {
        button.value += 1 + ((m - y) / 9 + 2) * button.maximum / 100;
    } else if (y >= height - m) {
        button.value -= ((y + m - height) / 9 + 2) * button.maximum / 100 + 1;
    } else {
        button.value += y > height / 2 ? -1 : 1;
    }
    ClampValue(button);
    if (button.first_repeat) {
        button.first_repeat = false;
        SetTimer(window, kSpinRepeat, 77, nullptr);
    }
    ReportClick(window);
}

void OnTimer(HWND window, ButtonRecord& button, UINT_PTR timer) {
    switch (timer) {
    case kHoverWatch:
        if (PointerOver(window, button)) {
            return;
        }
        button.hover = false;
        Redraw(window);
        KillTimer(window, kHoverWatch);
        KillTimer(window, kHoverNotice);
        SendNotice(window, kButtonLeaveNotice);
        return;
    case kHoverNotice:
        if (!PointerOver(window, button)) {
            return;
        }
        KillTimer(window, kHoverNotice);
        SendNotice(window, kButtonHoverNotice);
        return;
    case kPressTracking:
        if (PointerOver(window, button) != button.pressed) {
            button.pressed = !button.pressed;
            Redraw(window);
        }
        return;
    case kSpinRepeat: OnSpinRepeat(window, button); return;
    default: return;
    }
}

void OnCaptureLost(HWND window, ButtonRecord& button) {
    KillTimer(window, kHoverWatch);
    KillTimer(window, kPressTracking);
    KillTimer(window, kSpinRepeat);
    button.pressed = false;
    button.key_press = false;
    button.hover = false;
    Redraw(window);
    SendNotice(window, kButtonLeaveNotice);
}

void OnEnable(HWND window, ButtonRecord& button, bool enabled) {
    if (enabled) {
        return;
    }
    if (button.pressed) {
        ReleaseCapture();
    }
    if (ButtonRecord* still = win::RecordOf<ButtonRecord>(window)) {
        still->pressed = false;
        still->key_press = false;
        Redraw(window);
    }
}

// Skins with fewer bands than states (the program's have no disabled band)
// show their normal band for the missing ones.
int SkinBand(int state, int band_height, int skin_height) {
    return band_height * (state + 1) <= skin_height ? state : kNormal;
}

// The right columns start at 19 and the bottom rows at 15 at 96 DPI, whatever
// the skin; at other DPIs each ends where its 96-DPI end scales to, so that
// rounding cannot take a piece past the skin's band.
void PaintNinePieces(HDC dc, const win::SkinBitmap& skin, const ButtonRecord& button, int state, int width,
                     int height) {
    const int band_height = ScaledFor(button, kBandHeight);
    const int corner = ScaledFor(button, kCornerSize);
    const int s = band_height * SkinBand(state, band_height, skin.Height());
    const int bottom_rows = s + band_height - corner;
    const int right_columns = ScaledFor(button, kRightColumnsX + kCornerSize) - corner;
    const int bottom_y = height - corner;
    const int right_x = width - corner;
    skin.Copy(dc, {0, s, corner, corner}, 0, 0);
    skin.Copy(dc, {right_columns, s, corner, corner}, right_x, 0);
    skin.Copy(dc, {0, bottom_rows, corner, corner}, 0, bottom_y);
    skin.Copy(dc, {right_columns, bottom_rows, corner, corner}, right_x, bottom_y);
    if (right_x > corner) {
        for (int x = corner; x <= right_x - 1; ++x) {
            skin.Copy(dc, {corner, s, 1, corner}, x, 0);
            skin.Copy(dc, {corner, bottom_rows, 1, corner}, x, bottom_y);
        }
    }
    if (bottom_y > corner) {
        for (int y = corner; y <= bottom_y - 1; ++y) {
            skin.Copy(dc, {0, s + corner, corner, 1}, 0, y);
            skin.Copy(dc, {right_columns, s + corner, corner, 1}, right_x, y);
        }
    }
    // An inverted rectangle would be filled too, over the bottom pieces.
    if (skin && right_x > corner && bottom_y > corner) {
        win::FillSolid(dc, RECT{corner, corner, right_x, bottom_y}, skin.PixelAt(corner, s + corner));
    }
}

void PaintIcon(HDC dc, const ButtonRecord& button, int state) {
    const win::SkinBitmap icon(dc, resources::FindSkin(button.icon), button.dpi);
    const int x = ScaledFor(button, button.icon_x);
    const int y = ScaledFor(button, button.icon_y);
    const int height = icon.Height() / 4;
    icon.Copy(dc, x, y, icon.Width(), height, 0, state * height);
}

void PaintSecondIcon(HDC dc, const ButtonRecord& button, int state, int width) {
    const win::SkinBitmap icon(dc, resources::FindSkin(button.second_icon), button.dpi);
    const int height = icon.Height() / 4;
    const int offset = ScaledFor(button, button.second_icon_x);
    const int x = button.kind == kToggleButton ? offset : width - offset - icon.Width();
    icon.Copy(dc, x, ScaledFor(button, button.second_icon_y), icon.Width(), height, 0, state * height);
}

std::wstring Caption(HWND window) { return win::WindowText(window, kMaxCaptionLength); }

void PaintCaption(HDC dc, HWND window, const ButtonRecord& button, int state, int width, int height) {
    const std::wstring caption = Caption(window);
    const win::SelectedObject font(dc, button.caption_font.Get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, button.caption_colours[state]);
    const bool centred = button.caption_left == -1;
    RECT area{centred ? 0 : ScaledFor(button, button.caption_left), 0, width, height};
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &area,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (centred ? DT_CENTER : DT_LEFT));
}

void PaintFocusMark(HDC dc, const ButtonRecord& button, int width, int height) {
    const int inset = ScaledFor(button, kFocusMarkInset);
    win::DrawFocusMark(dc, RECT{inset, inset, width - inset, height - inset});
}

void OnPaint(HWND window, const ButtonRecord& button) {
    const win::OffscreenPaint paint(window);
    HDC dc = paint.Dc();
    const int width = paint.Width();
    const int height = paint.Height();
    const int state = !IsWindowEnabled(window) ? kDisabled
                      : button.pressed         ? kPressed
                      : button.hover           ? kHover
                                               : kNormal;
    {
        const win::SkinBitmap skin(dc, resources::FindSkin(button.skin), button.dpi);
        if (button.paint_mode == kWholeImageSkin) {
            skin.Copy(dc, 0, 0, width, height, 0, SkinBand(state, height, skin.Height()) * height);
        } else {
            PaintNinePieces(dc, skin, button, state, width, height);
        }
    }
    const bool toggle = button.kind == kToggleButton;
    if (button.icon != 0 && !(toggle && button.checked)) {
        PaintIcon(dc, button, state);
    }
    if (button.second_icon != 0 && !(toggle && !button.checked)) {
        PaintSecondIcon(dc, button, state, width);
    }
    PaintCaption(dc, window, button, state, width, height);
    if (win::ShowsFocusMark(window)) {
        PaintFocusMark(dc, button, width, height);
    }
}

void UseDpi(ButtonRecord& button, int dpi) {
    button.dpi = dpi;
    button.caption_font = win::CreateTahoma(13, FW_NORMAL, NONANTIALIASED_QUALITY, dpi);
}

void OnDpi(HWND window, ButtonRecord& button, int dpi) {
    const RECT& was = button.active;
    button.active = RECT{MulDiv(was.left, dpi, button.dpi), MulDiv(was.top, dpi, button.dpi),
                         MulDiv(was.right, dpi, button.dpi), MulDiv(was.bottom, dpi, button.dpi)};
    UseDpi(button, dpi);
    Redraw(window);
}

// A push button to accessibility tools, whatever its kind: a click is its
// default action, and what it shows its state.
std::optional<win::AccessibleFacts> ButtonFacts(HWND window) {
    const ButtonRecord* button = win::RecordOf<ButtonRecord>(window);
    if (button == nullptr) {
        return std::nullopt;
    }
    return win::AccessibleFacts{
        .name = button->accessible_name.empty() ? Caption(window) : button->accessible_name,
        .role = ROLE_SYSTEM_PUSHBUTTON,
        .state = win::WindowStates(window) | (button->pressed ? STATE_SYSTEM_PRESSED : 0),
        .default_action = L"Press",
        .value = std::nullopt,
    };
}

bool StartDefaultAction(HWND window) {
    return IsWindowEnabled(window) && PostMessageW(window, kDefaultActionPress, 0, 0);
}

void OnDefaultActionPress(HWND window, ButtonRecord& button) {
    if (IsWindowEnabled(window)) {
        Click(window, button);
    }
}

std::unique_ptr<ButtonRecord> MakeButtonRecord(const CREATESTRUCTW& create) {
    auto button = std::make_unique<ButtonRecord>();
    UseDpi(*button, win::WindowDpi(create.hwndParent));
    button->active = RECT{0, 0, create.cx, create.cy};
    return button;
}

LRESULT HandleButtonMessage(HWND window, ButtonRecord& button, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message >= kButtonKind && message <= kButtonRange) {
        return OnProperty(window, button, message, wparam, lparam);
    }
    switch (message) {
    case WM_MOUSEMOVE: return OnMouseMove(window, button);
    case WM_TIMER: OnTimer(window, button, wparam); return 0;
    case WM_LBUTTONDOWN: OnLeftButtonDown(window, button); return 0;
    case WM_LBUTTONUP: OnLeftButtonUp(window, button); return 0;
    case WM_CAPTURECHANGED: OnCaptureLost(window, button); return 0;
    case WM_ENABLE: OnEnable(window, button, wparam != 0); return 0;
    case WM_PAINT: OnPaint(window, button); return 0;
    case WM_KEYDOWN: OnKeyDown(window, button, wparam); return 0;
    case WM_KEYUP: OnKeyUp(window, button, wparam); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: OnFocusChange(window, button, message == WM_SETFOCUS); return 0;
    case WM_UPDATEUISTATE: Redraw(window); return DefWindowProcW(window, message, wparam, lparam);
    case WM_GETDLGCODE: return DialogCode(button, reinterpret_cast<const MSG*>(lparam));
    case kControlDpi: OnDpi(window, button, static_cast<int>(wparam)); return 0;
    case kButtonAccessibleName:
        button.accessible_name = lparam != 0 ? reinterpret_cast<const wchar_t*>(lparam) : L"";
        return 0;
    case kDefaultActionPress: OnDefaultActionPress(window, button); return 0;
    case WM_GETOBJECT: return button.accessible.OnGetObject(window, wparam, lparam);
    default: return DefWindowProcW(window, message, wparam, lparam);
    }
}

}  // namespace

LRESULT CALLBACK ImageButtonProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    return win::RecordWindowProc<ButtonRecord, MakeButtonRecord, HandleButtonMessage>(window, message, wparam, lparam);
}

HWND CreateTextButton(HWND parent, const wchar_t* caption, int id, int x, int y, int width, int height) {
    HWND button =
        CreateWindowExW(0, kImageButtonClass, caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP, x, y, width, height, parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    SendMessageW(button, kButtonSkin, PropertyWord(true, false), VELMO_BITMAP_TEXT_BUTTON);
    SendMessageW(button, kButtonInset, PropertyWord(true, false), 2);
    return button;
}

}  // namespace velmo::app

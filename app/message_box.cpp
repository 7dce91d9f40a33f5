#include "app/message_box.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/control_dpi.h"
#include "app/image_button.h"
#include "app/message_box_layout.h"
#include "app/skinned_frame.h"
#include "resources/resource_ids.h"
#include "win/accessible_client.h"
#include "win/display_scale.h"
#include "win/fonts.h"
#include "win/keyboard_cues.h"
#include "win/message_loop.h"
#include "win/offscreen_paint.h"
#include "win/window_procedure.h"
#include "win/window_queries.h"

namespace velmo::app {
namespace {

using win::Scaled;

constexpr int kMaxTextLength = 1000;
// Sizes at 96 DPI. The text is drawn inside these margins; the window is
// taller than text and margins by a little more room over the buttons.
constexpr RECT kTextMargins{31, 45, 31, 67};
// The text margins take 45 + 67 = 112 of this, which leaves the extra room at 10.
constexpr int kVerticalMargin = 122;
constexpr int kButtonWidth = 91;
constexpr int kButtonHeight = 33;
constexpr int kButtonsFromBottom = 50;
constexpr int kParagraphGap = 8;
constexpr int kLineGap = 5;
// The height ShowMessage creates the window with; PlaceOf relies on it to work out how much the
// window has grown.
constexpr int kFirstPlaceHeight = 100;

std::optional<win::AccessibleFacts> MessageBoxFacts(HWND window);
constexpr win::AccessibleKind kMessageBoxAccessibility{MessageBoxFacts, nullptr};

struct MessageBoxRecord {
    int result = 0;
    int dpi = win::kDefaultDpi;
    win::Font font;
    int button_set = kOkButton;
    bool modal = false;
    // As given, for laying out again at another DPI.
    std::wstring message;
    win::AccessibleClient accessible{kMessageBoxAccessibility};
};

void UseDpi(MessageBoxRecord& record, int dpi) {
    record.dpi = dpi;
    record.font = win::CreateTahoma(13, FW_NORMAL, PROOF_QUALITY, dpi);
}

// The width the message is first wrapped for, at 96 DPI.
int FirstWidth(std::wstring_view message) { return message.size() <= 100 ? 370 : 430; }

// Each side is scaled by itself, as OnPaint does, so that the sum matches the painted margins to
// the pixel.
int HorizontalMargin(int dpi) { return Scaled(kTextMargins.left, dpi) + Scaled(kTextMargins.right, dpi); }

struct ButtonPlace {
    const wchar_t* caption;
    int id;
    // Distance from the window's middle to the button's left edge, at 96 DPI.
    int offset_from_centre;
};

// The first entry is the one Enter chooses, so the order matters beyond the look. With a width of
// 91, three buttons cover -137 to -46, -45 to 46 and 47 to 138, one pixel apart.
std::vector<ButtonPlace> ButtonsOf(int button_set) {
    switch (button_set) {
    case kYesNoButtons: return {{L"Yes", kYesId, -91}, {L"No", kNoId, 1}};
    case kYesNoCancelButtons: return {{L"Yes", kYesId, -137}, {L"No", kNoId, -45}, {L"Cancel", kCancelId, 47}};
    default: return {{L"OK", kOkId, -45}};
    }
}

// Wide enough for the button row with about 22 pixels on either side. For three buttons the middle
// is 319 / 2 = 159, so the row runs from 22 to 297.
int MinimumWidth(int button_set) {
    switch (button_set) {
    case kYesNoButtons: return 226;
    case kYesNoCancelButtons: return 319;
    default: return 135;
    }
}

// DT_CALCRECT computes the rectangle without drawing. The result depends on the font selected into
// `dc`, so the caller must select the box's font first.
TextExtent Measure(HDC dc, const std::wstring& text) {
    RECT area{};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, DT_CALCRECT | DT_LEFT | DT_NOPREFIX);
    return TextExtent{area.right - area.left, area.bottom - area.top};
}

std::wstring WindowText(HWND window) { return win::WindowText(window, kMaxTextLength); }

// The message as shown, read as one run of words: its line breaks and
// paragraph gaps become single spaces.
std::wstring SpokenText(const std::wstring& shown) {
    std::wstring spoken;
    for (const wchar_t c : shown) {
        const bool gap = c == L' ' || c == L'\n';
        if (!gap) {
            spoken += c;
        } else if (!spoken.empty() && spoken.back() != L' ') {
            spoken += L' ';
        }
    }
    if (!spoken.empty() && spoken.back() == L' ') {
        spoken.pop_back();
    }
    return spoken;
}

// To accessibility tools the window is a dialog named by its whole message.
std::optional<win::AccessibleFacts> MessageBoxFacts(HWND window) {
    if (win::RecordOf<MessageBoxRecord>(window) == nullptr) {
        return std::nullopt;
    }
    return win::AccessibleFacts{
        .name = SpokenText(WindowText(window)),
        .role = ROLE_SYSTEM_DIALOG,
        .state = win::WindowStates(window),
        .default_action = {},
        .value = std::nullopt,
    };
}

POINT PlaceOf(HWND window, const MessageBoxRecord& record, int width, int height) {
    RECT current{};
    GetWindowRect(window, &current);
    if (!record.modal) {
        return POINT{current.left, current.top - (height - Scaled(kFirstPlaceHeight, record.dpi)) / 2};
    }
    return win::CentredOver(win::Owner(window), width, height);
}

// Made once, at their size, which sets the area they take clicks in; each
// layout only places them.
void CreateButtons(HWND window, const MessageBoxRecord& record) {
    for (const ButtonPlace& button : ButtonsOf(record.button_set)) {
        CreateTextButton(window, button.caption, button.id, 0, 0, Scaled(kButtonWidth, record.dpi),
                         Scaled(kButtonHeight, record.dpi));
    }
}

// Wraps the message for the window's width, places the buttons and sizes the
// window around them at its place, or at `place` when given one. That move
// comes last: moved onto a screen of another scale, the window is laid out
// anew from inside it, and nothing here may follow to undo that.
void LayOut(HWND window, const MessageBoxRecord& record, int first_width, const POINT* place = nullptr) {
    const int dpi = record.dpi;
    MessageBoxLayout layout;
    {
        const win::WindowDc dc(window);
        const win::SelectedObject font(dc.Get(), record.font.Get());
        layout = LayOutMessageBox(record.message, first_width - HorizontalMargin(dpi), Scaled(kLineGap, dpi),
                                  [&](const std::wstring& text) { return Measure(dc.Get(), text); });
    }
    SetWindowTextW(window, layout.text.c_str());
    const int width = std::max(layout.text_width + HorizontalMargin(dpi), Scaled(MinimumWidth(record.button_set), dpi));
    const int height = layout.text_height + Scaled(kVerticalMargin, dpi);
    ShapeRoundedWindow(window, width, height, dpi);
    for (const ButtonPlace& button : ButtonsOf(record.button_set)) {
        SetWindowPos(GetDlgItem(window, button.id), nullptr, width / 2 + Scaled(button.offset_from_centre, dpi),
                     height - Scaled(kButtonsFromBottom, dpi), Scaled(kButtonWidth, dpi), Scaled(kButtonHeight, dpi),
                     SWP_NOACTIVATE | SWP_NOZORDER);
    }
    const POINT at = place != nullptr ? *place : PlaceOf(window, record, width, height);
    SetWindowPos(window, nullptr, at.x, at.y, width, height, SWP_NOACTIVATE | SWP_NOZORDER);
}

// At another screen's DPI the message is wrapped again from the start, for
// the new font, at the place Windows suggests.
void OnDpiChanged(HWND window, MessageBoxRecord& record, int dpi, const RECT& suggested) {
    UseDpi(record, dpi);
    for (const ButtonPlace& button : ButtonsOf(record.button_set)) {
        SendMessageW(GetDlgItem(window, button.id), kControlDpi, dpi, 0);
    }
    const POINT place{suggested.left, suggested.top};
    LayOut(window, record, Scaled(FirstWidth(record.message), dpi), &place);
    InvalidateRect(window, nullptr, FALSE);
}

// Line feeds split the text into lines drawn a line gap apart; a line of one
// space stands for a paragraph gap.
void PaintText(HDC dc, const std::wstring& text, RECT area, int dpi) {
    const UINT format = DT_LEFT | DT_NOPREFIX;
    if (text.find(L'\n') == std::wstring::npos) {
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, format);
        return;
    }
    std::vector<std::wstring> lines;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find(L'\n', start), text.size());
        // Empty pieces between adjacent line feeds are dropped, so a gap needs a line holding one
        // space: "a\n \nb" gives "a", " " and "b".
        if (end > start) {
            lines.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    if (lines.empty()) {
        return;
    }
    // One height serves all lines, since they share a font.
    const int line_height = Measure(dc, lines.front()).height;
    for (const std::wstring& line : lines) {
        if (line == L" ") {
            area.top += Scaled(kParagraphGap, dpi);
            continue;
        }
        DrawTextW(dc, line.c_str(), static_cast<int>(line.size()), &area, format);
        // With a line height of 16 at 96 DPI the next line starts 21 pixels lower, whereas a
        // paragraph gap moves it by 8 alone.
        area.top += line_height + Scaled(kLineGap, dpi);
    }
}

void OnPaint(HWND window, const MessageBoxRecord& record) {
    const win::OffscreenPaint paint(window);
    HDC dc = paint.Dc();
    const int dpi = record.dpi;
    PaintSkinnedFrame(dc, VELMO_BITMAP_MESSAGE_FRAME, paint.Width(), paint.Height(), dpi);
    // This must be the font LayOut measured with, or the lines would not fit the window.
    const win::SelectedObject font(dc, record.font.Get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kShellTextColour);
    const RECT margins = Scaled(kTextMargins, dpi);
    PaintText(dc, WindowText(window),
              RECT{margins.left, margins.top, paint.Width() - margins.right, paint.Height() - margins.bottom}, dpi);
}

// Enter chooses the first button; Escape the cancel button, or the only one.
LRESULT DefaultButton(const MessageBoxRecord& record) {
    // This answers DM_GETDEFID: the low word is the button's id, and DC_HASDEFID in the high word
    // marks it as valid.
    return MAKELRESULT(ButtonsOf(record.button_set).front().id, DC_HASDEFID);
}

int EscapeButton(const MessageBoxRecord& record) {
    const std::vector<ButtonPlace> buttons = ButtonsOf(record.button_set);
    if (buttons.size() == 1) {
        return buttons.front().id;
    }
    const bool has_cancel =
        std::any_of(buttons.begin(), buttons.end(), [](const ButtonPlace& button) { return button.id == kCancelId; });
    // Zero matches no case in OnCommand, so Escape does nothing in a box with just Yes and No.
    return has_cancel ? kCancelId : 0;
}

void OnCommand(HWND window, MessageBoxRecord& record, WORD id) {
    // Dialog-style keyboard handling reports Escape as IDCANCEL, which differs from kCancelId and
    // has to be mapped to one of the box's own buttons.
    if (id == IDCANCEL) {
        id = static_cast<WORD>(EscapeButton(record));
    }
    switch (id) {
    case kOkId: record.result = kMessageOk; break;
    case kCancelId: record.result = kMessageCancel; break;
    case kYesId: record.result = kMessageYes; break;
    case kNoId: record.result = kMessageNo; break;
    default: return;
    }
    // The result must be set before this, because OnClose takes zero for a close without a choice.
    SendMessageW(window, WM_CLOSE, 0, 0);
}

void OnClose(HWND window, MessageBoxRecord& record) {
    if (record.result == 0) {
        record.result = kMessageOk;
    }
    if (record.modal) {
        // The owner is enabled before the box goes away; a disabled window cannot be activated, so
        // Windows would bring some other window forward.
        EnableWindow(win::Owner(window), TRUE);
    }
    DestroyWindow(window);
}

void OnDestroy(HWND window, const MessageBoxRecord& record) {
    if (!record.modal) {
        return;
    }
    // Covers a box destroyed without passing through OnClose; after OnClose it changes nothing.
    EnableWindow(win::Owner(window), TRUE);
    // A box that is not modal returns above, since a quit message from it would end a loop that is
    // not its own.
    PostQuitMessage(record.result);
}

std::unique_ptr<MessageBoxRecord> MakeMessageBoxRecord(const CREATESTRUCTW& create) {
    auto record = std::make_unique<MessageBoxRecord>();
    if (create.lpszName != nullptr) {
        record->message = std::wstring(create.lpszName).substr(0, kMaxTextLength);
    }
    // Without parameters the record's defaults hold: one OK button, not modal.
    if (const auto* params = static_cast<const MessageBoxParams*>(create.lpCreateParams)) {
        record->button_set = params->button_set;
        record->modal = params->modal != 0;
    }
    return record;
}

LRESULT HandleMessageBoxMessage(HWND window, MessageBoxRecord& record, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_CREATE:
        UseDpi(record, win::WindowDpi(window));
        CreateButtons(window, record);
        LayOut(window, record, reinterpret_cast<const CREATESTRUCTW*>(lparam)->cx);
        win::InitializeKeyboardCues(window);
        return 0;
    case WM_PAINT: OnPaint(window, record); return 0;
    case WM_NCHITTEST: return DragAreaHitTest(window, wparam, lparam, record.dpi);
    case WM_DPICHANGED: OnDpiChanged(window, record, LOWORD(wparam), *reinterpret_cast<const RECT*>(lparam)); return 0;
    case WM_COMMAND: OnCommand(window, record, LOWORD(wparam)); return 0;
    case DM_GETDEFID: return DefaultButton(record);
    case WM_CLOSE: OnClose(window, record); return 0;
    case WM_DESTROY: OnDestroy(window, record); return 0;
    case WM_SHOWWINDOW: return win::OnDialogShown(window, wparam, lparam);
    case WM_GETOBJECT: return record.accessible.OnGetObject(window, wparam, lparam);
    default: return DefWindowProcW(window, message, wparam, lparam);
    }
}

}  // namespace

int ShowMessage(HWND owner, const wchar_t* text) {
    const int dpi = win::WindowDpi(owner);
    const int width = Scaled(FirstWidth(text), dpi);
    const int height = Scaled(kFirstPlaceHeight, dpi);
    // These positions are provisional: the box is modal, so PlaceOf centres it during WM_CREATE.
    const int x = owner ? 0 : GetSystemMetrics(SM_CXSCREEN) / 2 - width / 2;
    const int y = owner ? 0 : GetSystemMetrics(SM_CYSCREEN) / 2 - height / 2;
    MessageBoxParams params{kOkButton, 0, 1};
    HWND window = CreateWindowExW(0, kMessageBoxClass, text, WS_POPUP, x, y, width, height, owner, nullptr,
                                  GetModuleHandleW(nullptr), &params);
    if (window == nullptr) {
        return 0;
    }
    return win::RunModalLoop(window, owner);
}

LRESULT CALLBACK MessageBoxProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    return win::RecordWindowProc<MessageBoxRecord, MakeMessageBoxRecord, HandleMessageBoxMessage>(window, message,
                                                                                                  wparam, lparam);
}

}  // namespace velmo::app

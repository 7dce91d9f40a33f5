#include "app/message_box.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/image_button.h"
#include "app/message_box_layout.h"
#include "app/skinned_frame.h"
#include "resources/resource_ids.h"
#include "win/fonts.h"
#include "win/keyboard_cues.h"
#include "win/message_loop.h"
#include "win/offscreen_paint.h"
#include "win/window_procedure.h"
#include "win/window_queries.h"

namespace velmo::app {
namespace {

constexpr int kMaxTextLength = 1000;
// Space left and right of the text, and above and below it for the title
// area and the buttons.
constexpr int kHorizontalMargin = 62;
constexpr int kVerticalMargin = 122;
constexpr int kButtonWidth = 91;
constexpr int kButtonHeight = 33;
constexpr int kParagraphGap = 8;
constexpr int kLineGap = 5;

struct MessageBoxRecord {
    int result = 0;
    win::Font font = win::CreateTahoma(13, FW_NORMAL, PROOF_QUALITY);
    int button_set = kOkButton;
    bool modal = false;
};

struct ButtonPlace {
    const wchar_t* caption;
    int id;
    int offset_from_centre;
};

std::vector<ButtonPlace> ButtonsOf(int button_set) {
    switch (button_set) {
    case kYesNoButtons: return {{L"Yes", kYesId, -91}, {L"No", kNoId, 1}};
    case kYesNoCancelButtons: return {{L"Yes", kYesId, -137}, {L"No", kNoId, -45}, {L"Cancel", kCancelId, 47}};
    default: return {{L"OK", kOkId, -45}};
    }
}

int MinimumWidth(int button_set) {
    switch (button_set) {
    case kYesNoButtons: return 226;
    case kYesNoCancelButtons: return 319;
    default: return 135;
    }
}

TextExtent Measure(HDC dc, const std::wstring& text) {
    RECT area{};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, DT_CALCRECT | DT_LEFT | DT_NOPREFIX);
    return TextExtent{area.right - area.left, area.bottom - area.top};
}

std::wstring WindowText(HWND window) {
    std::array<wchar_t, kMaxTextLength + 1> text{};
    const int length = GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
    return std::wstring(text.data(), length);
}

POINT PlaceOf(HWND window, const MessageBoxRecord& record, int width, int height) {
    RECT current{};
    GetWindowRect(window, &current);
    if (!record.modal) {
        return POINT{current.left, current.top - (height - 100) / 2};
    }
    RECT around{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (HWND owner = win::Owner(window)) {
        GetWindowRect(owner, &around);
    }
    return POINT{around.left + (around.right - around.left - width) / 2,
                 around.top + (around.bottom - around.top - height) / 2};
}

void LayOut(HWND window, const MessageBoxRecord& record) {
    RECT client{};
    GetClientRect(window, &client);
    MessageBoxLayout layout;
    {
        const win::WindowDc dc(window);
        const win::SelectedObject font(dc.Get(), record.font.Get());
        layout = LayOutMessageBox(WindowText(window), client.right - kHorizontalMargin,
                                  [&](const std::wstring& text) { return Measure(dc.Get(), text); });
    }
    SetWindowTextW(window, layout.text.c_str());
    const int width = std::max(layout.text_width + kHorizontalMargin, MinimumWidth(record.button_set));
    const int height = layout.text_height + kVerticalMargin;
    SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    ShapeRoundedWindow(window, width, height);
    const POINT place = PlaceOf(window, record, width, height);
    SetWindowPos(window, nullptr, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
    for (const ButtonPlace& button : ButtonsOf(record.button_set)) {
        CreateTextButton(window, button.caption, button.id, width / 2 + button.offset_from_centre, height - 50,
                         kButtonWidth, kButtonHeight);
    }
}

// Line feeds split the text into lines drawn lh + 5 apart; a line of one
// space stands for a paragraph gap.
void PaintText(HDC dc, const std::wstring& text, RECT area) {
    const UINT format = DT_LEFT | DT_NOPREFIX;
    if (text.find(L'\n') == std::wstring::npos) {
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, format);
        return;
    }
    std::vector<std::wstring> lines;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find(L'\n', start), text.size());
        if (end > start) {
            lines.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    if (lines.empty()) {
        return;
    }
    const int line_height = Measure(dc, lines.front()).height;
    for (const std::wstring& line : lines) {
        if (line == L" ") {
            area.top += kParagraphGap;
            continue;
        }
        DrawTextW(dc, line.c_str(), static_cast<int>(line.size()), &area, format);
        area.top += line_height + kLineGap;
    }
}

void OnPaint(HWND window, const MessageBoxRecord& record) {
    const win::OffscreenPaint paint(window);
    HDC dc = paint.Dc();
    PaintSkinnedFrame(dc, VELMO_BITMAP_MESSAGE_FRAME, paint.Width(), paint.Height());
    const win::SelectedObject font(dc, record.font.Get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kShellTextColour);
    PaintText(dc, WindowText(window), RECT{31, 45, paint.Width() - 31, paint.Height() - 67});
}

// Enter chooses the first button; Escape the cancel button, or the only one.
LRESULT DefaultButton(const MessageBoxRecord& record) {
    return MAKELRESULT(ButtonsOf(record.button_set).front().id, DC_HASDEFID);
}

int EscapeButton(const MessageBoxRecord& record) {
    const std::vector<ButtonPlace> buttons = ButtonsOf(record.button_set);
    if (buttons.size() == 1) {
        return buttons.front().id;
    }
    const bool has_cancel =
        std::any_of(buttons.begin(), buttons.end(), [](const ButtonPlace& button) { return button.id == kCancelId; });
    return has_cancel ? kCancelId : 0;
}

void OnCommand(HWND window, MessageBoxRecord& record, WORD id) {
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
    SendMessageW(window, WM_CLOSE, 0, 0);
}

void OnClose(HWND window, MessageBoxRecord& record) {
    if (record.result == 0) {
        record.result = kMessageOk;
    }
    if (record.modal) {
        EnableWindow(win::Owner(window), TRUE);
    }
    DestroyWindow(window);
}

void OnDestroy(HWND window, const MessageBoxRecord& record) {
    if (!record.modal) {
        return;
    }
    EnableWindow(win::Owner(window), TRUE);
    PostQuitMessage(record.result);
}

std::unique_ptr<MessageBoxRecord> MakeMessageBoxRecord(const CREATESTRUCTW& create) {
    auto record = std::make_unique<MessageBoxRecord>();
    if (const auto* params = static_cast<const MessageBoxParams*>(create.lpCreateParams)) {
        record->button_set = params->button_set;
        record->modal = params->modal != 0;
    }
    return record;
}

LRESULT HandleMessageBoxMessage(HWND window, MessageBoxRecord& record, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_CREATE:
        LayOut(window, record);
        win::InitializeKeyboardCues(window);
        return 0;
    case WM_PAINT: OnPaint(window, record); return 0;
    case WM_NCHITTEST: return DragAreaHitTest(window, wparam, lparam);
    case WM_COMMAND: OnCommand(window, record, LOWORD(wparam)); return 0;
    case DM_GETDEFID: return DefaultButton(record);
    case WM_CLOSE: OnClose(window, record); return 0;
    case WM_DESTROY: OnDestroy(window, record); return 0;
    default: return DefWindowProcW(window, message, wparam, lparam);
    }
}

}  // namespace

int ShowMessage(HWND owner, const wchar_t* text) {
    const int width = wcslen(text) <= 100 ? 370 : 430;
    const int height = 100;
    const int x = owner ? 0 : GetSystemMetrics(SM_CXSCREEN) / 2 - width / 2;
    const int y = owner ? 0 : GetSystemMetrics(SM_CYSCREEN) / 2 - 50;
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

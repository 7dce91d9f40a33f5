#include "app/text_line.h"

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

std::optional<win::AccessibleFacts> TextFacts(HWND window);
constexpr win::AccessibleKind kTextAccessibility{TextFacts, nullptr};

struct TextRecord {
    LPARAM style = kOneLine;
    int dpi = win::kDefaultDpi;
    win::Font font;
    win::AccessibleClient accessible{kTextAccessibility};
};

void UseDpi(TextRecord& record, int dpi) {
    record.dpi = dpi;
    record.font = win::CreateTahoma(13, (record.style & kBoldText) != 0 ? FW_BOLD : FW_NORMAL, PROOF_QUALITY, dpi);
}

std::wstring Text(HWND window) { return win::WindowText(window, GetWindowTextLengthW(window)); }

std::optional<win::AccessibleFacts> TextFacts(HWND window) {
    if (win::RecordOf<TextRecord>(window) == nullptr) {
        return std::nullopt;
    }
    return win::AccessibleFacts{
        .name = Text(window),
        .role = ROLE_SYSTEM_STATICTEXT,
        .state = (win::WindowStates(window) & ~STATE_SYSTEM_FOCUSABLE) | STATE_SYSTEM_READONLY,
        .default_action = {},
        .value = std::nullopt,
    };
}

void OnPaint(HWND window, const TextRecord& record) {
    const win::OffscreenPaint paint(window);
    HDC dc = paint.Dc();
    RECT area{0, 0, paint.Width(), paint.Height()};
    win::FillSolid(dc, area, RGB(255, 255, 255));
    const std::wstring text = Text(window);
    const win::SelectedObject font(dc, record.font.Get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kShellTextColour);
    const UINT format = (record.style & kWrappedText) != 0 ? DT_WORDBREAK : DT_SINGLELINE | DT_END_ELLIPSIS;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, format | DT_LEFT | DT_NOPREFIX);
}

// Screen readers say the new text; the window's own text change is not
// told by Windows for a class of the program's.
LRESULT OnSetText(HWND window, WPARAM wparam, LPARAM lparam) {
    const LRESULT set = DefWindowProcW(window, WM_SETTEXT, wparam, lparam);
    InvalidateRect(window, nullptr, FALSE);
    win::RaiseClientEvent(window, EVENT_OBJECT_NAMECHANGE);
    return set;
}

std::unique_ptr<TextRecord> MakeTextRecord(const CREATESTRUCTW& create) {
    auto record = std::make_unique<TextRecord>();
    record->style = reinterpret_cast<LPARAM>(create.lpCreateParams);
    UseDpi(*record, win::WindowDpi(create.hwndParent));
    return record;
}

LRESULT HandleTextMessage(HWND window, TextRecord& record, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_PAINT: OnPaint(window, record); return 0;
    case WM_SETTEXT: return OnSetText(window, wparam, lparam);
    case WM_NCHITTEST: return HTTRANSPARENT;
    case kControlDpi:
        UseDpi(record, static_cast<int>(wparam));
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_GETOBJECT: return record.accessible.OnGetObject(window, wparam, lparam);
    default: return DefWindowProcW(window, message, wparam, lparam);
    }
}

}  // namespace

LRESULT CALLBACK TextLineProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    return win::RecordWindowProc<TextRecord, MakeTextRecord, HandleTextMessage>(window, message, wparam, lparam);
}

}  // namespace velmo::app

#include "app/wait_window.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "resources/resource_ids.h"
#include "resources/skin_grids.h"
#include "win/accessible_client.h"
#include "win/display_scale.h"
#include "win/fonts.h"
#include "win/handles.h"
#include "win/message_loop.h"
#include "win/offscreen_paint.h"
#include "win/skin_bitmap.h"
#include "win/window_procedure.h"
#include "win/window_queries.h"

namespace velmo::app {
namespace {

constexpr UINT_PTR kAnimationTimer = 100;
constexpr UINT kFramePeriodMs = 60;
constexpr int kFrameCount = 8;
// Sizes at 96 DPI.
constexpr int kFrameSize = 48;
constexpr int kWidth = 220;
constexpr int kHeight = 160;
// Over the main window this centres the wait window horizontally and covers
// the buttons.
constexpr int kOffsetX = 40;
constexpr int kOffsetY = 254;

// The step line: under the ring, across the window less a margin, with room
// to wrap a long step's name once.
constexpr RECT kStepLine{8, 112, kWidth - 8, 150};
// Said before any step is named.
constexpr wchar_t kWorking[] = L"Working";

std::optional<win::AccessibleFacts> WaitFacts(HWND window);
constexpr win::AccessibleKind kWaitAccessibility{WaitFacts, nullptr};

struct WaitRecord {
    int frame = 0;
    int dpi = win::kDefaultDpi;
    win::Font font;
    std::span<const std::string_view> steps;
    // The line for the running step; empty before the first.
    std::wstring step_line;
    // Once due to show, it shows as soon as its owner does: the main window
    // of an update Task Scheduler started stays hidden unless the player
    // opens the program.
    bool due = false;
    win::AccessibleClient accessible{kWaitAccessibility};
};

// To accessibility tools the window is a progress bar named by the line it
// shows.
std::optional<win::AccessibleFacts> WaitFacts(HWND window) {
    const WaitRecord* record = win::RecordOf<WaitRecord>(window);
    if (record == nullptr) {
        return std::nullopt;
    }
    return win::AccessibleFacts{
        .name = record->step_line.empty() ? kWorking : record->step_line,
        .role = ROLE_SYSTEM_PROGRESSBAR,
        .state = win::WindowStates(window),
        .default_action = {},
        .value = std::nullopt,
    };
}

// Step 2 of a list of 5 gives the step's name and " (2 of 5)". Number 0 or one past the list gives
// the empty text, which also keeps the index below in range.
std::wstring StepLine(std::span<const std::string_view> steps, WPARAM number) {
    if (number < 1 || number > steps.size()) {
        return {};
    }
    const std::string_view name = steps[number - 1];
    // Each char is widened by itself, which is right for ASCII names only.
    return std::wstring(name.begin(), name.end()) + L" (" + std::to_wstring(number) + L" of " +
           std::to_wstring(steps.size()) + L")";
}

// The font is made for one DPI, so the two change together.
void UseDpi(WaitRecord& record, int dpi) {
    record.dpi = dpi;
    record.font = win::CreateGuiFont(dpi);
}

void OnPaint(HWND window, const WaitRecord& record) {
    const win::OffscreenPaint paint(window);
    HDC dc = paint.Dc();
    const int dpi = record.dpi;
    win::FillSolid(dc, RECT{0, 0, paint.Width(), paint.Height()}, RGB(255, 255, 255));
    const win::SkinBitmap ring(dc, resources::FindSkin(VELMO_BITMAP_WAIT_RING), dpi);
    const int frame_size = win::Scaled(kFrameSize, dpi);
    // The frames stand side by side in the skin: at 96 DPI frame 3 is copied from x = 3 * 48 =
    // 144. The ring lands at x = (220 - 48) / 2 = 86 and y = (160 - 48) / 2 = 56, so it ends at
    // row 104, above the step line's top at 112.
    ring.Copy(dc, (win::Scaled(kWidth, dpi) - frame_size) / 2, (win::Scaled(kHeight, dpi) - frame_size) / 2, frame_size,
              frame_size, frame_size * record.frame, 0);
    if (!record.step_line.empty()) {
        const win::SelectedObject font(dc, record.font.Get());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        RECT line = win::Scaled(kStepLine, dpi);
        DrawTextW(dc, record.step_line.c_str(), static_cast<int>(record.step_line.size()), &line,
                  DT_CENTER | DT_WORDBREAK | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
}

void ShowWhenOwnerShows(HWND window, const WaitRecord& record) {
    if (record.due && !IsWindowVisible(window) && IsWindowVisible(win::Owner(window))) {
        ShowWindow(window, SW_SHOWNORMAL);
    }
}

// Screen readers say the new step as its name changes. The window keeps no
// text of its own, for which Windows would tell them of each change again.
void OnStep(HWND window, WaitRecord& record, WPARAM number) {
    std::wstring line = StepLine(record.steps, number);
    if (line != record.step_line) {
        record.step_line = std::move(line);
        win::RaiseClientEvent(window, EVENT_OBJECT_NAMECHANGE);
    }
    const RECT line_area = win::Scaled(kStepLine, record.dpi);
    InvalidateRect(window, &line_area, FALSE);
    record.due = true;
    ShowWhenOwnerShows(window, record);
}

void OnSteps(WaitRecord& record, WPARAM count, LPARAM names) {
    record.steps = std::span(reinterpret_cast<const std::string_view*>(names), count);
}

void OnTimer(HWND window, WaitRecord& record) {
    record.frame = (record.frame + 1) % kFrameCount;
    InvalidateRect(window, nullptr, FALSE);
    ShowWhenOwnerShows(window, record);
}

void OnJobFinished(HWND window) {
    // The owner is enabled first so that it, and no other program, is
    // activated when this window goes.
    EnableWindow(win::Owner(window), TRUE);
    // WM_DESTROY is handled inside this call, so OnDestroy has run by the time it returns.
    DestroyWindow(window);
}

void OnDestroy(HWND window) {
    KillTimer(window, kAnimationTimer);
    // Repeats the enabling for a window destroyed in another way than by the finish message, which
    // would otherwise leave the owner disabled; after OnJobFinished it changes nothing.
    EnableWindow(win::Owner(window), TRUE);
    // Meant for the nested loop of RunWaitWindowLoop, which returns this code.
    PostQuitMessage(0);
}

void OnDpiChanged(HWND window, WaitRecord& record, int dpi, const RECT& suggested) {
    UseDpi(record, dpi);
    SetWindowPos(window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(window, nullptr, FALSE);
}

std::unique_ptr<WaitRecord> MakeWaitRecord(const CREATESTRUCTW& create) {
    auto record = std::make_unique<WaitRecord>();
    UseDpi(*record, win::WindowDpi(create.hwndParent));
    return record;
}

LRESULT HandleWaitMessage(HWND window, WaitRecord& record, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_CREATE: SetTimer(window, kAnimationTimer, kFramePeriodMs, nullptr); return 0;
    case WM_TIMER: OnTimer(window, record); return 0;
    case WM_PAINT: OnPaint(window, record); return 0;
    case WM_CLOSE: return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK: MessageBeep(MB_OK); return DefWindowProcW(window, message, wparam, lparam);
    case kJobStepsMessage: OnSteps(record, wparam, lparam); return 0;
    case kJobStepMessage: OnStep(window, record, wparam); return 0;
    case kJobFinishedMessage: OnJobFinished(window); return 0;
    case WM_DPICHANGED: OnDpiChanged(window, record, LOWORD(wparam), *reinterpret_cast<const RECT*>(lparam)); return 0;
    case WM_DESTROY: OnDestroy(window); return 0;
    case WM_GETOBJECT: return record.accessible.OnGetObject(window, wparam, lparam);
    default: return DefWindowProcW(window, message, wparam, lparam);
    }
}

}  // namespace

int RunWaitWindowLoop(HWND owner, const std::function<void(HWND wait_window)>& created, bool show_now) {
    RECT around{};
    GetWindowRect(owner, &around);
    const int dpi = win::WindowDpi(owner);
    HWND window = CreateWindowExW(0, kWaitWindowClass, L"", WS_POPUP, around.left + win::Scaled(kOffsetX, dpi),
                                  around.top + win::Scaled(kOffsetY, dpi), win::Scaled(kWidth, dpi),
                                  win::Scaled(kHeight, dpi), owner, nullptr, GetModuleHandleW(nullptr), nullptr);
    // The owner takes no input from the moment the work may start, not only
    // once the loop runs: nothing may start beside the work in between.
    if (window != nullptr) {
        EnableWindow(owner, FALSE);
    }
    created(window);
    if (window == nullptr) {
        return 0;
    }
    if (WaitRecord* record = win::RecordOf<WaitRecord>(window)) {
        record->due = show_now;
    }
    return win::RunModalLoop(window, owner, show_now && IsWindowVisible(owner));
}

LRESULT CALLBACK WaitWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    return win::RecordWindowProc<WaitRecord, MakeWaitRecord, HandleWaitMessage>(window, message, wparam, lparam);
}

}  // namespace velmo::app

#include "app/wait_window.h"

#include <memory>

#include "resources/resource_ids.h"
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
constexpr int kFrameSize = 48;
constexpr int kWidth = 220;
constexpr int kHeight = 160;
// Over the main window this centres the wait window horizontally and covers
// the buttons.
constexpr int kOffsetX = 40;
constexpr int kOffsetY = 254;

struct WaitRecord {
    int frame = 0;
};

void OnPaint(HWND window, const WaitRecord& record) {
    const win::OffscreenPaint paint(window);
    HDC dc = paint.Dc();
    win::FillSolid(dc, RECT{0, 0, paint.Width(), paint.Height()}, RGB(255, 255, 255));
    const win::SkinBitmap ring(dc, VELMO_BITMAP_WAIT_RING);
    ring.Copy(dc, (kWidth - kFrameSize) / 2, (kHeight - kFrameSize) / 2, kFrameSize, kFrameSize,
              kFrameSize * record.frame, 0);
}

void OnTimer(HWND window, WaitRecord& record) {
    record.frame = (record.frame + 1) % kFrameCount;
    InvalidateRect(window, nullptr, FALSE);
}

void OnJobFinished(HWND window) {
    // The owner is enabled first so that it, and no other program, is
    // activated when this window goes.
    EnableWindow(win::Owner(window), TRUE);
    DestroyWindow(window);
}

void OnDestroy(HWND window) {
    KillTimer(window, kAnimationTimer);
    EnableWindow(win::Owner(window), TRUE);
    PostQuitMessage(0);
}

std::unique_ptr<WaitRecord> MakeWaitRecord(const CREATESTRUCTW&) { return std::make_unique<WaitRecord>(); }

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
    case kJobFinishedMessage: OnJobFinished(window); return 0;
    case WM_DESTROY: OnDestroy(window); return 0;
    default: return DefWindowProcW(window, message, wparam, lparam);
    }
}

}  // namespace

int RunWaitWindowLoop(HWND owner, const std::function<void(HWND wait_window)>& created) {
    RECT around{};
    GetWindowRect(owner, &around);
    HWND window = CreateWindowExW(0, kWaitWindowClass, L"", WS_POPUP, around.left + kOffsetX, around.top + kOffsetY,
                                  kWidth, kHeight, owner, nullptr, GetModuleHandleW(nullptr), nullptr);
    created(window);
    if (window == nullptr) {
        return 0;
    }
    return win::RunModalLoop(window, owner);
}

LRESULT CALLBACK WaitWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    return win::RecordWindowProc<WaitRecord, MakeWaitRecord, HandleWaitMessage>(window, message, wparam, lparam);
}

}  // namespace velmo::app

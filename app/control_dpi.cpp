#include "app/control_dpi.h"

#include "app/skinned_frame.h"
#include "win/display_scale.h"

namespace velmo::app {

void FollowDpiChange(HWND window, int dpi, const RECT& suggested, std::span<const ControlPlace> places) {
    const int width = suggested.right - suggested.left;
    const int height = suggested.bottom - suggested.top;
    SetWindowPos(window, nullptr, suggested.left, suggested.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    ShapeRoundedWindow(window, width, height, dpi);
    for (const ControlPlace& place : places) {
        HWND control = GetDlgItem(window, place.id);
        SendMessageW(control, kControlDpi, dpi, 0);
        const RECT edges = win::Scaled(place.edges, dpi);
        SetWindowPos(control, nullptr, edges.left, edges.top, edges.right - edges.left, edges.bottom - edges.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    InvalidateRect(window, nullptr, FALSE);
}

}  // namespace velmo::app

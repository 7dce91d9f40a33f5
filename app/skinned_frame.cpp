#include "app/skinned_frame.h"

#include <windowsx.h>

#include <algorithm>

#include "win/handles.h"
#include "win/offscreen_paint.h"
#include "win/skin_bitmap.h"

namespace velmo::app {
namespace {

constexpr win::SkinPiece kLeftCap{0, 0, 9, kTitleAreaHeight};
constexpr win::SkinPiece kMiddleTile{9, 0, 77, kTitleAreaHeight};
constexpr win::SkinPiece kRightCap{86, 0, 58, kTitleAreaHeight};
constexpr win::SkinPiece kBottomLeft{0, 43, 4, 4};
constexpr win::SkinPiece kBottomRight{140, 43, 4, 4};
constexpr win::SkinPiece kBottomEdge{5, 43, 1, 4};
constexpr win::SkinPiece kSideEdge{0, 30, 3, 1};

}  // namespace

void ShapeRoundedWindow(HWND window, int width, int height) {
    win::Region region(CreateRoundRectRgn(0, 0, width + 1, height + 1, 8, 8));
    // The rounded rectangle leaves a stray pixel inside each corner's curve.
    for (const POINT corner : {POINT{1, 1}, POINT{width - 2, 1}, POINT{1, height - 2}, POINT{width - 2, height - 2}}) {
        const win::Region pixel(CreateRectRgn(corner.x, corner.y, corner.x + 1, corner.y + 1));
        CombineRgn(region.Get(), region.Get(), pixel.Get(), RGN_XOR);
    }
    if (SetWindowRgn(window, region.Get(), TRUE)) {
        region.Release();
    }
}

LRESULT DragAreaHitTest(HWND window, WPARAM wparam, LPARAM lparam) {
    const LRESULT hit = DefWindowProcW(window, WM_NCHITTEST, wparam, lparam);
    if (hit != HTCLIENT) {
        return hit;
    }
    POINT point{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
    ScreenToClient(window, &point);
    return point.y < kDragAreaHeight ? HTCAPTION : hit;
}

void PaintSkinnedFrame(HDC dc, int skin_id, int width, int height) {
    const win::SkinBitmap skin(dc, skin_id);
    const int right_cap_x = width - kRightCap.width;
    skin.Copy(dc, kLeftCap, 0, 0);
    for (int x = kLeftCap.width; x < right_cap_x; x += kMiddleTile.width) {
        const int tile_width = std::min(kMiddleTile.width, right_cap_x - x);
        skin.Copy(dc, x, 0, tile_width, kMiddleTile.height, kMiddleTile.x, kMiddleTile.y);
    }
    skin.Copy(dc, kRightCap, right_cap_x, 0);

    const int bottom_y = height - kBottomEdge.height;
    skin.Copy(dc, kBottomLeft, 0, bottom_y);
    skin.Copy(dc, kBottomRight, width - kBottomRight.width, bottom_y);
    for (int x = kBottomLeft.width; x <= width - 5; ++x) {
        skin.Copy(dc, kBottomEdge, x, bottom_y);
    }

    for (int y = kTitleAreaHeight; y <= height - 5; ++y) {
        skin.Copy(dc, kSideEdge, 0, y);
        skin.Copy(dc, kSideEdge, width - kSideEdge.width, y);
    }
    win::FillSolid(dc, RECT{3, kTitleAreaHeight, width - 3, height - 4}, RGB(255, 255, 255));
}

}  // namespace velmo::app

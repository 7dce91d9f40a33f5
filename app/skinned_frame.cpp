/*
 * Cuts a borderless window to a rounded outline, lets its top strip drag it, and paints its frame
 * from one skin bitmap. The functions keep no state: each takes the DPI and scales the 96 DPI
 * sizes by it. Painting copies the corner pieces once and repeats the narrow pieces between them,
 * so one skin serves windows of different sizes.
 */
#include "app/skinned_frame.h"

#include <windowsx.h>

#include <algorithm>

#include "resources/skin_grids.h"
#include "win/display_scale.h"
#include "win/handles.h"
#include "win/offscreen_paint.h"
#include "win/skin_bitmap.h"

namespace velmo::app {
namespace {

using win::Scaled;

// The frame skin's pieces at 96 DPI.
constexpr win::SkinPiece kLeftCap{0, 0, 9, kTitleAreaHeight};
// The three title pieces lie side by side in the skin: this one ends at 9 + 77 = 86, where the
// right cap starts.
constexpr win::SkinPiece kMiddleTile{9, 0, 77, kTitleAreaHeight};
constexpr win::SkinPiece kRightCap{86, 0, 58, kTitleAreaHeight};
constexpr win::SkinPiece kBottomLeft{0, 43, 4, 4};
constexpr win::SkinPiece kBottomRight{140, 43, 4, 4};
constexpr win::SkinPiece kBottomEdge{5, 43, 1, 4};
constexpr win::SkinPiece kSideEdge{0, 30, 3, 1};

// The skin of another DPI has each edge of a piece scaled; a tile stays one
// pixel wide or high, as it is repeated pixel by pixel.
win::SkinPiece ScaledPiece(const win::SkinPiece& piece, int dpi) {
    const int x = Scaled(piece.x, dpi);
    const int y = Scaled(piece.y, dpi);
    // The width is the distance between two scaled edges, not the scaled width, so neighbours
    // still meet after rounding: the left cap ends at Scaled(9), just where the middle tile
    // starts.
    const int width = piece.width == 1 ? 1 : Scaled(piece.x + piece.width, dpi) - x;
    const int height = piece.height == 1 ? 1 : Scaled(piece.y + piece.height, dpi) - y;
    return win::SkinPiece{x, y, width, height};
}

}  // namespace

void ShapeRoundedWindow(HWND window, int width, int height, int dpi) {
    const int round = Scaled(8, dpi);
    // Such a region leaves out its right and bottom edges; the added 1 keeps the window's last
    // column and row inside.
    win::Region region(CreateRoundRectRgn(0, 0, width + 1, height + 1, round, round));
    // The rounded rectangle leaves a stray pixel inside each corner's curve.
    for (const POINT corner : {POINT{1, 1}, POINT{width - 2, 1}, POINT{1, height - 2}, POINT{width - 2, height - 2}}) {
        const win::Region pixel(CreateRectRgn(corner.x, corner.y, corner.x + 1, corner.y + 1));
        CombineRgn(region.Get(), region.Get(), pixel.Get(), RGN_DIFF);
    }
    // On success the system owns the region, so it is released here and must not be deleted; on
    // failure it stays with `region`, which frees it.
    if (SetWindowRgn(window, region.Get(), TRUE)) {
        region.Release();
    }
}

LRESULT DragAreaHitTest(HWND window, WPARAM wparam, LPARAM lparam, int dpi) {
    const LRESULT hit = DefWindowProcW(window, WM_NCHITTEST, wparam, lparam);
    if (hit != HTCLIENT) {
        return hit;
    }
    // These macros keep the sign, as screen coordinates are negative on a monitor left of or above
    // the primary one.
    POINT point{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
    ScreenToClient(window, &point);
    // HTCAPTION makes the system move the window as if by a title bar; at 96 DPI that holds for
    // rows 0 to 28.
    return point.y < Scaled(kDragAreaHeight, dpi) ? HTCAPTION : hit;
}

void PaintSkinnedFrame(HDC dc, int skin_id, int width, int height, int dpi) {
    const win::SkinBitmap skin(dc, resources::FindSkin(skin_id), dpi);
    const win::SkinPiece left_cap = ScaledPiece(kLeftCap, dpi);
    const win::SkinPiece middle_tile = ScaledPiece(kMiddleTile, dpi);
    const win::SkinPiece right_cap = ScaledPiece(kRightCap, dpi);
    const int right_cap_x = width - right_cap.width;
    skin.Copy(dc, left_cap, 0, 0);
    for (int x = left_cap.width; x < right_cap_x; x += middle_tile.width) {
        // The last tile is cut so it does not run into the right cap. With a width of 300 at 96
        // DPI the cap starts at 242, and the tiles at 9, 86, 163 and 240, the last only 2 pixels
        // wide.
        const int tile_width = std::min(middle_tile.width, right_cap_x - x);
        skin.Copy(dc, x, 0, tile_width, middle_tile.height, middle_tile.x, middle_tile.y);
    }
    skin.Copy(dc, right_cap, right_cap_x, 0);

    const win::SkinPiece bottom_left = ScaledPiece(kBottomLeft, dpi);
    const win::SkinPiece bottom_right = ScaledPiece(kBottomRight, dpi);
    const win::SkinPiece bottom_edge = ScaledPiece(kBottomEdge, dpi);
    const int bottom_y = height - bottom_edge.height;
    skin.Copy(dc, bottom_left, 0, bottom_y);
    skin.Copy(dc, bottom_right, width - bottom_right.width, bottom_y);
    for (int x = bottom_left.width; x < width - bottom_right.width; ++x) {
        skin.Copy(dc, bottom_edge, x, bottom_y);
    }

    const win::SkinPiece side_edge = ScaledPiece(kSideEdge, dpi);
    const int title_height = Scaled(kTitleAreaHeight, dpi);
    for (int y = title_height; y < bottom_y; ++y) {
        skin.Copy(dc, side_edge, 0, y);
        skin.Copy(dc, side_edge, width - side_edge.width, y);
    }
    win::FillSolid(dc, RECT{side_edge.width, title_height, width - side_edge.width, bottom_y}, RGB(255, 255, 255));
}

}  // namespace velmo::app

#pragma once

#include <windows.h>

#include <optional>
#include <span>

#include "win/handles.h"

namespace velmo::win {

// A rectangle of a skin, in the skin's pixels.
struct SkinPiece {
    int x;
    int y;
    int width;
    int height;
};

// How a skin's bitmap is cut at 96 DPI: columns by rows of equal cells from
// its top left, and whatever of its size lies right of or below them.
struct SkinGrid {
    SIZE size;
    SIZE cell;
    int columns;
    int rows;
};

// A skin as the resources hold it: a bitmap for each of `dpis` (ascending),
// the one at index k under resource_id + k * resource_id_step, each with the
// grid's edges scaled to its DPI. No resource id means no skin.
struct StoredSkin {
    int resource_id = 0;
    SkinGrid grid{};
    std::span<const int> dpis;
    int resource_id_step = 0;
};

// A skin drawn for one DPI, loaded for one paint and selected into its own
// memory context. A DPI with no bitmap of its own gets the next larger one's,
// or the largest, rescaled cell by cell so that every cell starts where the
// grid scaled to that DPI puts it. A skin whose bitmap is missing is empty
// and its copies draw nothing.
class SkinBitmap {
public:
    SkinBitmap(HDC compatible_with, const StoredSkin& skin, int dpi);
    ~SkinBitmap();
    SkinBitmap(const SkinBitmap&) = delete;
    SkinBitmap& operator=(const SkinBitmap&) = delete;

    explicit operator bool() const { return static_cast<bool>(bitmap_); }
    int Width() const { return size_.cx; }
    int Height() const { return size_.cy; }

    void Copy(HDC target, int x, int y, int width, int height, int source_x, int source_y) const;
    void Copy(HDC target, const SkinPiece& piece, int x, int y) const {
        Copy(target, x, y, piece.width, piece.height, piece.x, piece.y);
    }
    COLORREF PixelAt(int x, int y) const;

private:
    Bitmap bitmap_;
    MemoryDc dc_;
    SIZE size_{};
    std::optional<SelectedObject> selected_;
};

}  // namespace velmo::win

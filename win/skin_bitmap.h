#pragma once

#include <windows.h>

#include <optional>

#include "win/handles.h"

namespace velmo::win {

// A rectangle of a skin, in the skin's pixels.
struct SkinPiece {
    int x;
    int y;
    int width;
    int height;
};

// A bitmap from the program's resources, loaded for one paint and selected
// into its own memory context. An id that names no bitmap gives an empty
// skin whose copies draw nothing.
class SkinBitmap {
public:
    SkinBitmap(HDC compatible_with, int resource_id);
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

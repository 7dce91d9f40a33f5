#include "win/skin_bitmap.h"

namespace velmo::win {

SkinBitmap::SkinBitmap(HDC compatible_with, int resource_id)
    : bitmap_(resource_id == 0 ? nullptr : LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resource_id))),
      dc_(compatible_with) {
    if (!bitmap_) {
        return;
    }
    BITMAP info{};
    GetObjectW(bitmap_.Get(), sizeof(info), &info);
    size_ = SIZE{info.bmWidth, info.bmHeight};
    selected_.emplace(dc_.Get(), bitmap_.Get());
}

SkinBitmap::~SkinBitmap() { selected_.reset(); }

void SkinBitmap::Copy(HDC target, int x, int y, int width, int height, int source_x, int source_y) const {
    if (!bitmap_) {
        return;
    }
    BitBlt(target, x, y, width, height, dc_.Get(), source_x, source_y, SRCCOPY);
}

COLORREF SkinBitmap::PixelAt(int x, int y) const { return bitmap_ ? GetPixel(dc_.Get(), x, y) : RGB(0, 0, 0); }

}  // namespace velmo::win

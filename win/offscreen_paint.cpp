#include "win/offscreen_paint.h"

#include "win/window_queries.h"

namespace velmo::win {
OffscreenPaint::OffscreenPaint(HWND window)
    : window_(window),
      window_dc_(BeginPaint(window, &paint_)),
      width_(ClientSize(window).cx),
      height_(ClientSize(window).cy),
      memory_(window_dc_),
      bitmap_(CreateCompatibleBitmap(window_dc_, width_, height_)) {
    selected_.emplace(memory_.Get(), bitmap_.Get());
}

OffscreenPaint::~OffscreenPaint() {
    BitBlt(window_dc_, 0, 0, width_, height_, memory_.Get(), 0, 0, SRCCOPY);
    selected_.reset();
    EndPaint(window_, &paint_);
}

void FillSolid(HDC dc, const RECT& rect, COLORREF colour) {
    const Brush brush(CreateSolidBrush(colour));
    FillRect(dc, &rect, brush.Get());
}

}  // namespace velmo::win

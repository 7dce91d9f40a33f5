#pragma once

#include <windows.h>

#include <optional>

#include "win/handles.h"

namespace velmo::win {

// Answers WM_PAINT: everything is drawn into a memory bitmap the size of the
// client area, which is copied to the window in one piece when this ends, so
// nothing is erased and nothing flickers.
class OffscreenPaint {
public:
    explicit OffscreenPaint(HWND window);
    ~OffscreenPaint();
    OffscreenPaint(const OffscreenPaint&) = delete;
    OffscreenPaint& operator=(const OffscreenPaint&) = delete;

    HDC Dc() const { return memory_.Get(); }
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    HWND window_;
    PAINTSTRUCT paint_{};
    HDC window_dc_;
    int width_;
    int height_;
    MemoryDc memory_;
    Bitmap bitmap_;
    std::optional<SelectedObject> selected_;
};

void FillSolid(HDC dc, const RECT& rect, COLORREF colour);

}  // namespace velmo::win

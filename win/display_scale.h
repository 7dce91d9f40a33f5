#pragma once

#include <windows.h>

namespace velmo::win {

// Every size the windows use is given for this DPI (100 %) and scaled to the
// window's own.
inline constexpr int kDefaultDpi = 96;

inline int Scaled(int value, int dpi) { return MulDiv(value, dpi, kDefaultDpi); }

// Each edge is scaled, so that rectangles which meet still meet.
inline RECT Scaled(const RECT& rect, int dpi) {
    return RECT{Scaled(rect.left, dpi), Scaled(rect.top, dpi), Scaled(rect.right, dpi), Scaled(rect.bottom, dpi)};
}

// The DPI the window is drawn for: its screen's where Windows tells it
// (Windows 10 1607 and later), the system's before.
int WindowDpi(HWND window);

}  // namespace velmo::win

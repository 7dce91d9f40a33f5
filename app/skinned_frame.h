#pragma once

#include <windows.h>

namespace velmo::app {

// The look shared by the main window and the message box: a borderless
// window with rounded corners, a dark title area drawn from a frame skin, a
// white body, and a drag area along the top. Sizes are at 96 DPI.
inline constexpr int kTitleAreaHeight = 43;
inline constexpr int kDragAreaHeight = 29;
inline constexpr COLORREF kShellTextColour = RGB(70, 70, 72);

// Gives the window a rounded-rectangle region of width by height pixels.
void ShapeRoundedWindow(HWND window, int width, int height, int dpi);

// WM_NCHITTEST answer that lets the top rows of the client area drag the window.
LRESULT DragAreaHitTest(HWND window, WPARAM wparam, LPARAM lparam, int dpi);

// Title area, bottom and side borders from the skin, and the white body.
void PaintSkinnedFrame(HDC dc, int skin_id, int width, int height, int dpi);

}  // namespace velmo::app

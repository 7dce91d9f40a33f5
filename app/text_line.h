#pragma once

#include <windows.h>

namespace velmo::app {

inline constexpr wchar_t kTextLineClass[] = L"WTextEx_0000";

// How the text shows, as the creation parameter (lpParam of CreateWindowEx).
enum TextLineStyle : LPARAM {
    // One line, cut with an ellipsis when it is too long.
    kOneLine = 0,
    // Wrapped at words over the control's height.
    kWrappedText = 1,
    kBoldText = 2,
};

// A text of the shell's look on the white body: its window text, read by
// screen readers as static text, and said again when it changes.
LRESULT CALLBACK TextLineProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;

}  // namespace velmo::app

#pragma once

#include <windows.h>

namespace velmo::app {

inline constexpr wchar_t kCheckBoxClass[] = L"WCheckEx_0000";

// The program's check box: a box of the skin's look and its caption, the
// window text. A click, Space or the accessible default action turns it
// over and tells the parent with WM_COMMAND and BN_CLICKED. BM_GETCHECK and
// BM_SETCHECK read and set it, as a system check box's.
LRESULT CALLBACK CheckBoxProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;

// A check box that is a Tab stop, at a place given in pixels.
HWND CreateCheckBox(HWND parent, const wchar_t* caption, int id, const RECT& place);

}  // namespace velmo::app

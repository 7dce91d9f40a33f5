#pragma once

#include <windows.h>

#include <cstdint>

namespace velmo::app {

inline constexpr wchar_t kMessageBoxClass[] = L"VelmoAMessageExWndClass";

enum MessageResult : int {
    kMessageOk = 1,
    kMessageCancel = 2,
    kMessageYes = 3,
    kMessageNo = 4,
};

enum MessageButtonId : int {
    kOkId = 1026,
    kCancelId = 1027,
    kYesId = 1028,
    kNoId = 1029,
};

enum MessageButtonSet : std::int32_t {
    kOkButton = 0,
    kYesNoButtons = 1,
    kYesNoCancelButtons = 2,
};

// The window's creation data (lpParam of CreateWindowEx).
struct MessageBoxParams {
    std::int32_t button_set;
    std::int32_t reserved;
    std::int32_t modal;
};

// Shows `text` in the program's own modal message box with an "OK" button;
// returns the result code, or 0 when the window could not be created.
int ShowMessage(HWND owner, const wchar_t* text);

LRESULT CALLBACK MessageBoxProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;

}  // namespace velmo::app

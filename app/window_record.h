#pragma once

#include <windows.h>

#include <memory>

namespace velmo::app {

// Every window class keeps its per-window record behind extra slot 0, sized
// for a pointer so that 64-bit addresses are never cut.
inline constexpr int kRecordSlotBytes = sizeof(LONG_PTR);

template <typename Record>
Record* RecordOf(HWND window) {
    return reinterpret_cast<Record*>(GetWindowLongPtrW(window, 0));
}

template <typename Record>
void AttachRecord(HWND window, std::unique_ptr<Record> record) {
    SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(record.release()));
}

// The slot is cleared before the record goes, so a message sent while the
// record's members are released finds no record.
template <typename Record>
void DestroyRecord(HWND window) {
    std::unique_ptr<Record> record(RecordOf<Record>(window));
    SetWindowLongPtrW(window, 0, 0);
}

// The system's dispatch code cannot carry C++ exceptions: a failed creation
// is refused, anything else falls back to the default handling.
template <LRESULT (*Handle)(HWND, UINT, WPARAM, LPARAM)>
LRESULT CALLBACK GuardedWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    try {
        return Handle(window, message, wparam, lparam);
    } catch (...) {
        return message == WM_NCCREATE ? FALSE : DefWindowProcW(window, message, wparam, lparam);
    }
}

}  // namespace velmo::app

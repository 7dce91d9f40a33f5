#pragma once

#include <windows.h>

#include <memory>

namespace velmo::win {

// Every window class keeps its per-window record behind extra slot 0, sized
// for a pointer so that 64-bit addresses are never cut.
inline constexpr int kRecordSlotBytes = sizeof(LONG_PTR);

template <typename Record>
Record* RecordOf(HWND window) {
    return reinterpret_cast<Record*>(GetWindowLongPtrW(window, 0));
}

// The window procedure of every shell window class: the record is made by
// `Make` at WM_NCCREATE, handed to `Handle` with every later message and
// freed at WM_NCDESTROY. No exception gets into the system's dispatch code:
// a failed creation is refused, anything else falls back to the default.
template <typename Record, std::unique_ptr<Record> (*Make)(const CREATESTRUCTW&),
          LRESULT (*Handle)(HWND, Record&, UINT, WPARAM, LPARAM)>
LRESULT CALLBACK RecordWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    try {
        if (message == WM_NCCREATE) {
            std::unique_ptr<Record> made = Make(*reinterpret_cast<const CREATESTRUCTW*>(lparam));
            SetWindowLongPtrW(window, 0, reinterpret_cast<LONG_PTR>(made.release()));
            return DefWindowProcW(window, message, wparam, lparam);
        }
        Record* record = RecordOf<Record>(window);
        if (record == nullptr) {
            return DefWindowProcW(window, message, wparam, lparam);
        }
        if (message == WM_NCDESTROY) {
            // Cleared first, so that a message sent while the record's members
            // are released finds no record.
            SetWindowLongPtrW(window, 0, 0);
            delete record;
            return 0;
        }
        return Handle(window, *record, message, wparam, lparam);
    } catch (...) {
        return message == WM_NCCREATE ? FALSE : DefWindowProcW(window, message, wparam, lparam);
    }
}

}  // namespace velmo::win

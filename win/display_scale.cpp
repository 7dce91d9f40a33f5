#include "win/display_scale.h"

#include "win/handles.h"

namespace velmo::win {

int WindowDpi(HWND window) {
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    static const auto get_dpi_for_window = reinterpret_cast<GetDpiForWindowFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (get_dpi_for_window != nullptr) {
        if (const UINT dpi = get_dpi_for_window(window); dpi != 0) {
            return static_cast<int>(dpi);
        }
    }
    const WindowDc dc(nullptr);
    return GetDeviceCaps(dc.Get(), LOGPIXELSY);
}

}  // namespace velmo::win

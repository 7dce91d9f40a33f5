#include "win/notify_icon.h"

#include <shellapi.h>

#include <algorithm>

namespace velmo::win {
namespace {

template <std::size_t kSize>
void CopyCut(wchar_t (&to)[kSize], std::wstring_view text) {
    const std::size_t length = std::min(text.size(), kSize - 1);
    std::copy_n(text.data(), length, to);
    to[length] = L'\0';
}

NOTIFYICONDATAW IconData(HWND window, UINT id) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window;
    data.uID = id;
    return data;
}

}  // namespace

NotifyIcon::NotifyIcon(HWND window, UINT id, UINT callback_message, HICON icon, std::wstring_view tooltip)
    : window_(window), id_(id) {
    NOTIFYICONDATAW data = IconData(window, id);
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP;
    data.uCallbackMessage = callback_message;
    data.hIcon = icon;
    CopyCut(data.szTip, tooltip);
    added_ = Shell_NotifyIconW(NIM_ADD, &data) != FALSE;
    if (added_) {
        data.uVersion = NOTIFYICON_VERSION_4;
        Shell_NotifyIconW(NIM_SETVERSION, &data);
    }
}

NotifyIcon::~NotifyIcon() {
    if (added_) {
        NOTIFYICONDATAW data = IconData(window_, id_);
        Shell_NotifyIconW(NIM_DELETE, &data);
    }
}

bool NotifyIcon::ShowBalloon(std::wstring_view title, std::wstring_view text, Balloon kind) {
    NOTIFYICONDATAW data = IconData(window_, id_);
    data.uFlags = NIF_INFO;
    CopyCut(data.szInfoTitle, title);
    CopyCut(data.szInfo, text);
    data.dwInfoFlags = (kind == Balloon::kInfo ? NIIF_INFO : NIIF_WARNING) | NIIF_RESPECT_QUIET_TIME;
    return added_ && Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

}  // namespace velmo::win

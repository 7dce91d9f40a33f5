#pragma once

#include <windows.h>

#include <string_view>

namespace velmo::win {

// One icon in the notification area, keyed by its window and id: it goes
// with its window if the process dies, and a GUID key would tie it to the
// program's path on Windows, which a moved copy would fail. The owner window
// receives `callback_message` with NOTIFYICON_VERSION_4's events: the event
// (NIN_BALLOONTIMEOUT, NIN_BALLOONUSERCLICK, NIN_BALLOONHIDE, WM_LBUTTONUP,
// ...) in the low word of the long parameter (NotifyIconEvent), the id in
// its high word.
class NotifyIcon {
public:
    enum class Balloon { kInfo, kWarning };

    // Adds the icon with the tooltip (at most 127 characters kept).
    NotifyIcon(HWND window, UINT id, UINT callback_message, HICON icon, std::wstring_view tooltip);
    // Removes the icon.
    ~NotifyIcon();
    NotifyIcon(const NotifyIcon&) = delete;
    NotifyIcon& operator=(const NotifyIcon&) = delete;

    // False when the shell did not take the icon.
    bool Added() const { return added_; }

    // Shows a balloon that respects the user's quiet time (title at most 63,
    // text at most 255 characters kept); false when the shell refused it.
    bool ShowBalloon(std::wstring_view title, std::wstring_view text, Balloon kind);

private:
    HWND window_;
    UINT id_;
    bool added_ = false;
};

inline UINT NotifyIconEvent(LPARAM event) { return LOWORD(event); }

}  // namespace velmo::win

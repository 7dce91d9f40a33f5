#pragma once

#include <windows.h>
#include <oleacc.h>

#include <optional>
#include <string>

#include "win/handles.h"

namespace velmo::win {

// What a window's client object tells accessibility tools (screen readers,
// and UI Automation through its bridge) about the window.
struct AccessibleFacts {
    std::wstring name;
    long role = ROLE_SYSTEM_CLIENT;
    long state = 0;
    // Empty when the window has no default action.
    std::wstring default_action;
    // The text a field holds; never told while the state says protected.
    std::optional<std::wstring> value;
};

// How one class of window is told and worked by accessibility tools. Both
// read the window's own record each time they are called, so that what the
// tools hear is never out of date.
struct AccessibleKind {
    // Nothing once the window has no record.
    std::optional<AccessibleFacts> (*facts)(HWND window);
    // Starts the default action and returns at once, as a tool waits for
    // the answer; false when it cannot be done now. Null for a window
    // without one.
    bool (*start_default_action)(HWND window);
};

// What every window's state has from the window itself: unavailable while
// disabled and focusable otherwise, focused, invisible.
long WindowStates(HWND window);

// True when WM_GETOBJECT asks for the window's client object, the one this
// program describes; the others are the system's.
inline bool AsksForClient(LPARAM object_id) {
    return static_cast<DWORD>(object_id) == static_cast<DWORD>(OBJID_CLIENT);
}

// Tells accessibility tools that something of the window's client object
// changed or appeared (EVENT_OBJECT_NAMECHANGE, EVENT_SYSTEM_DIALOGSTART).
inline void RaiseClientEvent(HWND window, DWORD event) { NotifyWinEvent(event, window, OBJID_CLIENT, CHILDID_SELF); }

// WM_SHOWWINDOW for a window that screen readers take as a dialog: as it
// appears, they read it out.
inline LRESULT OnDialogShown(HWND window, WPARAM shown, LPARAM status) {
    if (shown != FALSE) {
        RaiseClientEvent(window, EVENT_SYSTEM_DIALOGSTART);
    }
    return DefWindowProcW(window, WM_SHOWWINDOW, shown, status);
}

// A window's client object, for its record to hold: made at the first
// WM_GETOBJECT and cut off from the window when the record goes, so that a
// tool that still holds it learns that the window is gone. Where the
// window is and what it holds come from the system's own object for it.
class AccessibleClient {
public:
    explicit AccessibleClient(const AccessibleKind& kind);
    ~AccessibleClient();
    AccessibleClient(const AccessibleClient&) = delete;
    AccessibleClient& operator=(const AccessibleClient&) = delete;

    // The answer to WM_GETOBJECT for the client object.
    LRESULT Answer(HWND window, WPARAM wparam);
    // A window procedure's answer to any WM_GETOBJECT.
    LRESULT OnGetObject(HWND window, WPARAM wparam, LPARAM lparam);

private:
    const AccessibleKind& kind_;
    ComReference<IAccessible> object_;
};

}  // namespace velmo::win

#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace velmo::test {

using std::chrono::milliseconds;

// Handles the test thread's messages for a while, so that timers, paints and
// input reach the windows; with a `dialog`, its dialog keys come first, as in
// the program's loops.
void PumpFor(milliseconds duration, HWND dialog = nullptr);
bool PumpUntil(const std::function<bool()>& done, milliseconds timeout = milliseconds(3000));
// True once the thread's quit message has come.
bool PumpUntilQuit(milliseconds timeout = milliseconds(3000));

// Real pointer and keyboard input, as a user would give it.
POINT ScreenPoint(HWND window, int client_x, int client_y);
void MoveCursor(POINT screen);
void PressLeftButton();
void ReleaseLeftButton();
void ClickAt(POINT screen);
void PressAltF4();
// Presses and releases the key, with Shift held if asked.
void PressKey(WORD key, bool shift = false);
void HoldKey(WORD key);
void ReleaseKey(WORD key);

// For helper threads, which watch the test thread's windows while it sits in
// a modal loop: waits for a visible top-level window of the class.
HWND WaitForWindow(const wchar_t* class_name, milliseconds timeout = milliseconds(5000));
bool WaitUntil(const std::function<bool()>& done, milliseconds timeout = milliseconds(5000));
std::wstring TextOf(HWND window);
// A window's text as another program reads it, by WM_GETTEXT: GetWindowText
// gives no other process's control text.
std::wstring AskedTextOf(HWND window);
// The running step's line as the wait window names itself to screen
// readers; empty before the first step.
std::wstring StepLineOf(HWND wait_window);

RECT WindowRect(HWND window);
RECT ChildRect(HWND child);

// A plain top-level window that hosts controls under test and records what
// they tell it.
struct ParentEvent {
    UINT message;
    int id;
    int code;
};

class TestParent {
public:
    TestParent(int x = 100, int y = 100, int width = 400, int height = 300);
    ~TestParent();
    TestParent(const TestParent&) = delete;
    TestParent& operator=(const TestParent&) = delete;

    HWND Get() const { return window_; }
    HWND AddChild(const wchar_t* class_name, const wchar_t* text, int id, RECT place, LPARAM parameter = 0);
    // WM_COMMAND and WM_NOTIFY messages received so far.
    const std::vector<ParentEvent>& Events() const;
    void ClearEvents();

private:
    HWND window_;
};

// Sets the prefix's display scale for its life, then 96 DPI again. Wine
// reads it (the LogPixels value) when a program starts, so it holds for the
// programs started meanwhile.
class PrefixScale {
public:
    explicit PrefixScale(int dpi);
    ~PrefixScale();
    PrefixScale(const PrefixScale&) = delete;
    PrefixScale& operator=(const PrefixScale&) = delete;
};

// Once per run: registers the shell's window classes and the test parent's,
// makes the test thread a COM apartment, as the program's is, and tells Wine
// not to hand the windows to a window manager. Xvfb has none, and Wine would
// wait two seconds for it whenever a window is hidden.
void PrepareDesktop();

}  // namespace velmo::test

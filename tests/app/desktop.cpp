#include "tests/app/desktop.h"

#include <oleacc.h>

#include <thread>

#include <gtest/gtest.h>

#include "app/window_classes.h"
#include "tests/app/accessible_calls.h"
#include "win/handles.h"
#include "win/window_queries.h"

namespace velmo::test {
namespace {

constexpr wchar_t kParentClass[] = L"VelmoTestParent";
std::vector<ParentEvent> g_events;

LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_COMMAND: g_events.push_back({message, LOWORD(wparam), HIWORD(wparam)}); return 0;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lparam);
        g_events.push_back({message, static_cast<int>(header->idFrom), static_cast<int>(header->code)});
        return 0;
    }
    case WM_ERASEBKGND: {
        RECT client{};
        GetClientRect(window, &client);
        FillRect(reinterpret_cast<HDC>(wparam), &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        return 1;
    }
    default: return DefWindowProcW(window, message, wparam, lparam);
    }
}

void SendMouse(DWORD flags, LONG x = 0, LONG y = 0) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = x;
    input.mi.dy = y;
    input.mi.dwFlags = flags;
    SendInput(1, &input, sizeof(input));
}

void SendKey(WORD key, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &input, sizeof(input));
}

// Handles what is queued; true if the quit message was among it.
bool PumpQueued(HWND dialog) {
    bool quit = false;
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            quit = true;
            continue;
        }
        if (dialog && IsDialogMessageW(dialog, &message)) {
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return quit;
}

bool PumpUntilWithQuit(const std::function<bool(bool quit)>& done, milliseconds timeout, HWND dialog = nullptr) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    bool quit = false;
    for (;;) {
        quit = PumpQueued(dialog) || quit;
        if (done(quit)) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

}  // namespace

void PumpFor(milliseconds duration, HWND dialog) {
    PumpUntilWithQuit([](bool) { return false; }, duration, dialog);
}

bool PumpUntil(const std::function<bool()>& done, milliseconds timeout) {
    return PumpUntilWithQuit([&](bool) { return done(); }, timeout);
}

bool PumpUntilQuit(milliseconds timeout) {
    return PumpUntilWithQuit([](bool quit) { return quit; }, timeout);
}

POINT ScreenPoint(HWND window, int client_x, int client_y) {
    POINT point{client_x, client_y};
    ClientToScreen(window, &point);
    return point;
}

void MoveCursor(POINT screen) {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    // The input makes the mouse-move message; setting the position as well
    // avoids the rounding of absolute coordinates.
    SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, (screen.x * 65536 + width / 2) / width,
              (screen.y * 65536 + height / 2) / height);
    SetCursorPos(screen.x, screen.y);
}

void PressLeftButton() { SendMouse(MOUSEEVENTF_LEFTDOWN); }
void ReleaseLeftButton() { SendMouse(MOUSEEVENTF_LEFTUP); }

void ClickAt(POINT screen) {
    MoveCursor(screen);
    PressLeftButton();
    ReleaseLeftButton();
}

void PressAltF4() {
    SendKey(VK_MENU, false);
    SendKey(VK_F4, false);
    SendKey(VK_F4, true);
    SendKey(VK_MENU, true);
}

void PressKey(WORD key, bool shift) {
    if (shift) {
        HoldKey(VK_SHIFT);
    }
    HoldKey(key);
    ReleaseKey(key);
    if (shift) {
        ReleaseKey(VK_SHIFT);
    }
}

void HoldKey(WORD key) { SendKey(key, false); }
void ReleaseKey(WORD key) { SendKey(key, true); }

HWND WaitForWindow(const wchar_t* class_name, milliseconds timeout) {
    HWND found = nullptr;
    WaitUntil(
        [&] {
            found = FindWindowW(class_name, nullptr);
            return found != nullptr && IsWindowVisible(found);
        },
        timeout);
    return found != nullptr && IsWindowVisible(found) ? found : nullptr;
}

bool WaitUntil(const std::function<bool()>& done, milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(milliseconds(10));
    }
    return true;
}

std::wstring TextOf(HWND window) { return win::WindowText(window, 1023); }

std::wstring AskedTextOf(HWND window) {
    std::wstring text(1024, L'\0');
    DWORD_PTR length = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG, 2000,
                        &length);
    text.resize(length < text.size() ? length : 0);
    return text;
}

std::wstring StepLineOf(HWND wait_window) {
    const win::ComApartment apartment;
    IAccessible* found = nullptr;
    if (FAILED(
            AccessibleObjectFromWindow(wait_window, OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void**>(&found)))) {
        return {};
    }
    const win::ComReference<IAccessible> object(found);
    OwnedBstr name;
    object.Get()->get_accName(Self(), name.Out());
    const std::wstring line = name.Text();
    return line == L"Working" ? std::wstring() : line;
}

RECT WindowRect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

RECT ChildRect(HWND child) {
    RECT rect = WindowRect(child);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

TestParent::TestParent(int x, int y, int width, int height)
    : window_(CreateWindowExW(0, kParentClass, L"", WS_POPUP | WS_VISIBLE, x, y, width, height, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr)) {
    g_events.clear();
    SetForegroundWindow(window_);
    PumpFor(milliseconds(20));
}

TestParent::~TestParent() {
    DestroyWindow(window_);
    PumpFor(milliseconds(10));
}

HWND TestParent::AddChild(const wchar_t* class_name, const wchar_t* text, int id, RECT place, LPARAM parameter) {
    HWND child = CreateWindowExW(0, class_name, text, WS_CHILD | WS_VISIBLE, place.left, place.top, place.right,
                                 place.bottom, window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                 GetModuleHandleW(nullptr), reinterpret_cast<void*>(parameter));
    PumpFor(milliseconds(10));
    return child;
}

const std::vector<ParentEvent>& TestParent::Events() const { return g_events; }
void TestParent::ClearEvents() { g_events.clear(); }

namespace {

void SetPrefixDpi(int dpi) {
    HKEY desktop = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_SET_VALUE, nullptr, &desktop,
                        nullptr) != ERROR_SUCCESS) {
        ADD_FAILURE() << "the display scale cannot be set";
        return;
    }
    const DWORD value = static_cast<DWORD>(dpi);
    RegSetValueExW(desktop, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
    RegCloseKey(desktop);
}

}  // namespace

PrefixScale::PrefixScale(int dpi) { SetPrefixDpi(dpi); }

PrefixScale::~PrefixScale() { SetPrefixDpi(96); }

void PrepareDesktop() {
    static const bool registered = [] {
        HKEY x11_settings = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\X11 Driver", 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                            &x11_settings, nullptr) == ERROR_SUCCESS) {
            RegSetValueExW(x11_settings, L"Managed", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"N"),
                           2 * sizeof(wchar_t));
            RegCloseKey(x11_settings);
        }
        WNDCLASSEXW parent{};
        parent.cbSize = sizeof(parent);
        parent.lpfnWndProc = ParentProc;
        parent.hInstance = GetModuleHandleW(nullptr);
        parent.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        parent.lpszClassName = kParentClass;
        return RegisterClassExW(&parent) != 0 &&
               app::RegisterWindowClasses(GetModuleHandleW(nullptr)) == app::ClassRegistration::kDone;
    }();
    ASSERT_TRUE(registered);
    // Only now: Wine's display driver reads its settings as COM starts.
    static const win::ComApartment apartment;
}

}  // namespace velmo::test

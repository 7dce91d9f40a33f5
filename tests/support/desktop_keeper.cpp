#include <windows.h>

// Started by the Wine prefix fixture, with no test's output attached. Wine
// starts its desktop process for the first program that needs the desktop,
// and that process takes the program's standard handles: were it a test's,
// CTest would wait for that test until the last window of any test had gone.
// This program is the first, and holds the desktop until the fixture ends
// the prefix's server. It makes the file its argument names once it has.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR ready_file, int) {
    if (GetDesktopWindow() == nullptr) {
        return 1;
    }
    const HANDLE ready = CreateFileW(ready_file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (ready != INVALID_HANDLE_VALUE) {
        CloseHandle(ready);
    }
    Sleep(INFINITE);
    return 0;
}

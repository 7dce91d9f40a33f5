#include <windows.h>

// Takes driver.exe's place where no Windows browser driver exists: it only
// waits until it is terminated.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    Sleep(INFINITE);
    return 0;
}

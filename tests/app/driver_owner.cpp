#include <windows.h>

#include "app/driver_process.h"
#include "win/child_process.h"

// Starts driver.exe as the program does and waits to be killed, so that a
// test can end it the way a crash or the task manager does.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const auto driver = velmo::app::DriverProcess::Start(velmo::win::KillOnCloseJob(), L"driver.exe");
    Sleep(INFINITE);
    return driver ? 0 : 1;
}

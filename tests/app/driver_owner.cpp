#include <windows.h>

#include "app/driver_process.h"
#include "win/child_process.h"

// Starts driver.exe as the program does and waits to be killed, so that a
// test can end it the way a crash or the task manager does.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const velmo::win::ScopedHandle job = velmo::win::KillOnCloseJob();
    const velmo::app::DriverStart driver = velmo::app::DriverProcess::Start(job.Get(), L"driver.exe", std::nullopt);
    Sleep(INFINITE);
    return driver.process ? 0 : 1;
}

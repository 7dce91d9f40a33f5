#include <windows.h>

#include "app/product_jobs.h"
#include "app/program.h"
#include "app/shell_open.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    try {
        return velmo::app::RunProgram(instance, velmo::app::MainWindowServices{
                                                    .jobs = velmo::app::ProductJobFunctions(),
                                                    .open_url = velmo::app::OpenInBrowser,
                                                });
    } catch (...) {
        return 0;
    }
}

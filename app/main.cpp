/*
 * Starts ProgramMain with the product's jobs and driver sources and returns its result as the exit
 * code.
 */
#include <windows.h>

#include "app/product_jobs.h"
#include "app/program.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    return velmo::app::ProgramMain(instance, velmo::app::ProductJobFunctions(), velmo::driver::ProgramDriverSources());
}

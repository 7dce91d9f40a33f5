#include <windows.h>

#include "app/demo_program.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    return velmo::app::DemoProgramMain(instance, velmo::collect::Pacing{});
}

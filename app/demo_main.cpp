#include <windows.h>

#include <string>

#include "app/product_jobs.h"
#include "app/program.h"

// The program as the demo and the end-to-end test run it: everything as
// built for users, but the jobs reach the local replica of the game site and
// the stand-in analyzer service on their fixed demo ports, and a driver that
// does not match Chrome is looked for on the local HTTPS site that stands in
// for Chrome for Testing on its own demo port.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    velmo::collect::JobSettings settings = velmo::collect::ProductJobSettings();
    settings.game_site = "http://127.0.0.1:" VELMO_DEMO_SITE_PORT "/complete";
    settings.service.host = "127.0.0.1";
    settings.service.port = std::stoi(VELMO_DEMO_SERVICE_PORT);
    velmo::driver::DriverSources drivers = velmo::driver::ProgramDriverSources();
    const std::wstring site = L"https://localhost:" VELMO_DEMO_DRIVER_SITE_PORT_W;
    drivers.index_url = site + L"/chrome-for-testing/latest-versions-per-milestone-with-downloads.json";
    drivers.url_prefixes = {site + L"/chrome-for-testing/", site + L"/chrome-for-testing-public/"};
    return velmo::app::ProgramMain(instance, velmo::app::JobFunctionsWith(std::move(settings)), drivers);
}

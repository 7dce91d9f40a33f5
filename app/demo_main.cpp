#include <windows.h>

#include <string>

#include "app/product_jobs.h"
#include "app/program.h"

// The program as the demo and the end-to-end test run it: everything as
// built for users, but the jobs reach the local replica of the game site and
// the stand-in analyzer service on their fixed demo ports, and a driver that
// does not match Chrome is looked for on the replica site, which has none.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    velmo::collect::JobSettings settings = velmo::collect::ProductJobSettings();
    settings.game_site = "http://127.0.0.1:" VELMO_DEMO_SITE_PORT "/complete";
    settings.service.host = "127.0.0.1";
    settings.service.port = std::stoi(VELMO_DEMO_SERVICE_PORT);
    velmo::driver::DriverSources drivers = velmo::driver::ProgramDriverSources();
    drivers.index_url = L"http://127.0.0.1:" VELMO_DEMO_SITE_PORT_W L"/chrome-for-testing/index.json";
    drivers.url_prefixes = {L"http://127.0.0.1:" VELMO_DEMO_SITE_PORT_W L"/chrome-for-testing/"};
    return velmo::app::ProgramMain(instance, velmo::app::JobFunctionsWith(std::move(settings)), drivers);
}

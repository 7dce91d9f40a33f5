#include "app/demo_program.h"

#include <string>

#include "app/product_jobs.h"
#include "app/program.h"

namespace velmo::app {

int DemoProgramMain(HINSTANCE instance, const collect::Pacing& pacing) noexcept {
    try {
        collect::JobSettings settings = collect::ProductJobSettings();
        settings.game_site = "http://127.0.0.1:" VELMO_DEMO_SITE_PORT "/complete";
        settings.service.host = "127.0.0.1";
        settings.service.port = std::stoi(VELMO_DEMO_SERVICE_PORT);
        settings.pacing = pacing;
        driver::DriverSources drivers = driver::ProgramDriverSources();
        const std::wstring site = L"https://localhost:" VELMO_DEMO_DRIVER_SITE_PORT_W;
        drivers.index_url = site + L"/chrome-for-testing/latest-versions-per-milestone-with-downloads.json";
        drivers.url_prefixes = {site + L"/chrome-for-testing/", site + L"/chrome-for-testing-public/"};
        return ProgramMain(instance, JobFunctionsWith(std::move(settings)), drivers);
    } catch (...) {
        return 0;
    }
}

}  // namespace velmo::app

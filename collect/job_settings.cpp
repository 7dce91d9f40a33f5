#include "collect/job_settings.h"

#include <thread>

#include "build_settings.h"

namespace velmo::collect {

using service::ProductServiceEndpoint;

JobSettings ProductJobSettings() {
    return JobSettings{
        .driver_address = "localhost:9515",
        .browser = {},
        .driver_dialect = webdriver::Dialect::WireProtocol,
        .driver_limits = webdriver::RequestLimits{},
        .driver_gone = {},
        .game_site = build::kGameSite,
        .service = ProductServiceEndpoint(),
        .pacing = Pacing{},
        .sleep = SleepFor,
        .progress = {},
    };
}

void SleepFor(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

}  // namespace velmo::collect

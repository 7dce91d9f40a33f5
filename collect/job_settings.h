#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "collect/job_progress.h"
#include "service/service_endpoint.h"
#include "webdriver/dialect.h"
#include "webdriver/driver_gone.h"
#include "webdriver/request_limits.h"

namespace velmo::collect {

// The fixed pauses of the jobs: they wait for the game site with plain
// sleeps, not by polling.
struct Pacing {
    std::chrono::milliseconds after_sign_in_page{5000};
    std::chrono::milliseconds after_sign_in_submit{6000};
    // After each navigation and each click on a view's tab.
    std::chrono::milliseconds after_page_change{2000};
    std::chrono::milliseconds before_second_attempt{5000};
    // The driver's implicit wait for element lookups.
    std::chrono::milliseconds implicit_wait{10000};
};

using SleepFunction = std::function<void(std::chrono::milliseconds)>;

struct JobSettings {
    std::string driver_address;
    // The chrome.exe the session names, in UTF-8, where the driver would not
    // start the one the program found; empty for the driver's own choice.
    std::string browser;
    // The dialect the session is asked for in first; the wire protocol's
    // gives way to the standard's when the driver refuses it.
    webdriver::Dialect driver_dialect = webdriver::Dialect::WireProtocol;
    // Tests shorten them to see a stalled driver end the job.
    webdriver::RequestLimits driver_limits;
    // Told when the driver stopped answering the job; may be empty.
    webdriver::DriverGoneHook driver_gone;
    // Scheme and host, without a trailing slash.
    std::string game_site;
    service::ServiceEndpoint service;
    Pacing pacing;
    SleepFunction sleep;
    // Told as each step starts; may be empty.
    ProgressHook progress;
};

// The values the programs run with: this build's game site and analyzer
// service, the real pauses, and the driver at chromedriver's own default,
// localhost:9515, which the command-line runner keeps unless told another;
// the Windows program gives each run the address of the driver it started.
JobSettings ProductJobSettings();

void SleepFor(std::chrono::milliseconds duration);

}  // namespace velmo::collect

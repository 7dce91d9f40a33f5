#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "collect/job_settings.h"
#include "webdriver/client.h"

namespace velmo::test {

// "http://127.0.0.1:PORT/<scenario>": the game site address of one of the
// replica's scenarios.
std::string ReplicaSite(std::string_view scenario);

// Pauses short enough for a test yet long enough for the replica's pages to
// settle.
collect::Pacing QuickPacing();

// Settings against the test peers: the fixture's chromedriver, the replica's
// complete team, and the quick pauses.
collect::JobSettings QuickSettings();

// A headless browser session on the fixture's chromedriver, as the jobs open
// it, with the short implicit wait of QuickSettings.
std::unique_ptr<webdriver::WebDriver> OpenBrowser();

}  // namespace velmo::test

#include "tests/collect/browser_fixture.h"

#include "collect/sign_in.h"
#include "tests/support/test_peers.h"

namespace velmo::test {

using collect::JobSettings;
using collect::Pacing;
using collect::ProductJobSettings;
using std::chrono::milliseconds;

std::string ReplicaSite(std::string_view scenario) {
    return "http://" + PeerAddress("replica_site") + "/" + std::string(scenario);
}

Pacing QuickPacing() {
    return Pacing{
        .after_sign_in_page = milliseconds(0),
        .after_sign_in_submit = milliseconds(300),
        .after_page_change = milliseconds(0),
        .before_second_attempt = milliseconds(10),
        .implicit_wait = milliseconds(300),
    };
}

JobSettings QuickSettings() {
    JobSettings settings = ProductJobSettings();
    settings.driver_address = PeerAddress("chromedriver");
    settings.game_site = ReplicaSite("complete");
    settings.pacing = QuickPacing();
    return settings;
}

std::unique_ptr<webdriver::WebDriver> OpenBrowser() {
    picojson::value parsed;
    picojson::parse(parsed, R"({"goog:chromeOptions":{"args":["--headless=new", "--disable-gpu"]}})");
    webdriver::Capabilities desired = webdriver::CapabilitiesFromJson(parsed);
    webdriver::AddChromeDefaults(desired);
    auto driver =
        std::make_unique<webdriver::WebDriver>(desired, webdriver::Capabilities{}, PeerAddress("chromedriver"));
    // The client takes a plain count of milliseconds, here 300. It is set on the open session, so
    // it holds for the element searches that follow.
    driver->SetImplicitTimeoutMs(static_cast<int>(QuickSettings().pacing.implicit_wait.count()));
    return driver;
}

}  // namespace velmo::test

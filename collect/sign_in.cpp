#include "collect/sign_in.h"

#include <string>

#include "build_settings.h"
#include "collect/browser_capabilities.h"
#include "collect/installed_chrome.h"
#include "collect/step_frame.h"
#include "webdriver/client.h"
#include "webdriver/element.h"
#include "webdriver/version_mismatch.h"

namespace velmo::collect {

using records::ResultText;

namespace {

// These class selectors compare the whole attribute, so the class names must match the page's in
// full and in the same order.
const webdriver::By kNavigationButton = webdriver::ByCss(
    "[class='ion-react-nav-detail-btn hoverMenu item md item-lines-none item-fill-none in-list ion-activatable "
    "ion-focusable item-label']");
const webdriver::By kMenuList = webdriver::ByCss("ion-list[class='md list-md']");
const webdriver::By kMenuEntry = webdriver::ByTag("ion-item");
const webdriver::By kEmailInput =
    webdriver::ByCss("input[class='native-input sc-ion-input-md'][type='email'][name='email']");
const webdriver::By kPasswordInput =
    webdriver::ByCss("input[class='native-input sc-ion-input-md'][type='password'][name='password']");

// The connection message, unless the driver refused the session for a
// Chrome of another version and the installed Chrome's version is known, from
// the driver's words or else from Chrome's own record.
std::string RefusedSessionMessage(const webdriver::CommandFailedException& refusal) {
    const std::optional<webdriver::VersionMismatch> mismatch = webdriver::ReadVersionMismatch(refusal);
    if (!mismatch) {
        return std::string(kNoWebDriverMessage);
    }
    const std::optional<int> chrome_major = mismatch->browser_major ? mismatch->browser_major : InstalledChromeMajor();
    if (!chrome_major) {
        return std::string(kNoWebDriverMessage);
    }
    return DriverMismatchMessage(mismatch->driver_major, *chrome_major);
}

// Null when no session could be started: the result text then says why.
std::unique_ptr<webdriver::WebDriver> StartSession(const JobSettings& settings, ResultText& result) {
    try {
        auto driver = std::make_unique<webdriver::WebDriver>(
            HeadlessChrome(settings.browser), webdriver::Capabilities{}, settings.driver_address,
            settings.driver_dialect, settings.driver_limits, settings.driver_gone);
        driver->SetImplicitTimeoutMs(static_cast<int>(settings.pacing.implicit_wait.count()));
        return driver;
    } catch (const webdriver::CommandFailedException& refusal) {
        result.Write(RefusedSessionMessage(refusal));
    } catch (...) {
        result.Write(kNoWebDriverMessage);
    }
    return nullptr;
}

void TypeInto(const webdriver::Element& input, std::string_view text) {
    input.Clear();
    input.SendKeys(std::string(text));
}

}  // namespace

std::string DriverMismatchMessage(int driver_major, int chrome_major) {
    // Used both for the Chrome that is installed and for the driver to get: with majors 120 and
    // 121, the driver is called made for Chrome 120 and both other places say Chrome 121.
    const std::string chrome = "Chrome " + std::to_string(chrome_major);
    return "ERROR: driver.exe is made for Chrome " + std::to_string(driver_major) + ", but " + chrome +
           " is installed.\n \nDownload the driver for " + chrome + " from " + build::kDriverDownloadUrl +
           " and save it as driver.exe beside VelmoAnalyzer.exe.";
}

void OpenSignInForm(const webdriver::Session& session) {
    session.FindElement(kNavigationButton).Click();
    // The lookup starts from the menu list, so an ion-item elsewhere on the page cannot match. The
    // entry is found by its tag alone, which makes its place in the list matter.
    session.FindElement(kMenuList).FindElement(kMenuEntry).Click();
}

void SubmitSignInForm(const webdriver::Session& session, std::string_view user_name, std::string_view password) {
    TypeInto(session.FindElement(kEmailInput), user_name);
    TypeInto(session.FindElement(kPasswordInput), password);
    // Enter goes to the session and not to a particular input, so it has to come after both inputs
    // are filled.
    session.SendKeys({webdriver::Keys::Enter});
}

std::string GameSiteConnectionMessage(std::string_view game_site) {
    const std::size_t scheme_end = game_site.find("://");
    std::string_view host = scheme_end == std::string_view::npos ? game_site : game_site.substr(scheme_end + 3);
    host = host.substr(0, host.find('/'));
    return "ERROR: Unable to establish a connection with " + std::string(host) + ".";
}

std::unique_ptr<webdriver::WebDriver> SignIn(const JobSettings& settings, std::string_view user_name,
                                             std::string_view password, ResultText& result, JobProgress& progress) {
    progress.Begin("Start the browser session");
    auto driver = StartSession(settings, result);
    if (!driver) {
        return nullptr;
    }

    progress.Begin("Open the sign-in page");
    // Kept in a variable because the browser's address is compared with it after the submission;
    // the two must agree to the letter for a refusal to be noticed.
    const std::string sign_in_url = settings.game_site + "/signin";
    result.Write(GameSiteConnectionMessage(settings.game_site));
    try {
        driver->Navigate(sign_in_url);
    } catch (...) {
        return nullptr;
    }
    settings.sleep(settings.pacing.after_sign_in_page);

    progress.Begin("Open the sign-in form");
    RunPageStep(settings, result, kLoginPageMessage, [&] { OpenSignInForm(*driver); });

    progress.Begin("Sign in");
    // Lives outside the step's body because RunPageStep returns nothing. If both attempts throw,
    // it stays false and the driver is returned although nobody is signed in.
    bool refused = false;
    RunPageStep(settings, result, kLoginMessage, [&] {
        SubmitSignInForm(*driver, user_name, password);
        settings.sleep(settings.pacing.after_sign_in_submit);
        // Not a failed attempt: a refused sign-in is not tried again.
        try {
            refused = driver->GetUrl() == sign_in_url;
        } catch (...) {
            // An address that cannot be read counts as a refusal too; if the error left the body,
            // RunPageStep would submit the credentials a second time.
            refused = true;
        }
    });
    if (refused) {
        result.Write(kLoginMessage);
        return nullptr;
    }
    return driver;
}

}  // namespace velmo::collect

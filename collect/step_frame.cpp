/*
 * Gives the jobs their two ways of meeting a failure: RunPageStep swallows it after a second try,
 * while OpenPage ends the session at the first one. ShowSegment lets errors through, so that the
 * frame it runs in can try again.
 */
#include "collect/step_frame.h"

#include <string>

#include "webdriver/client.h"

namespace velmo::collect {

using records::ResultText;

void RunPageStep(const JobSettings& settings, ResultText& result, std::string_view message,
                 const std::function<void()>& body) {
    for (int attempt = 1; attempt <= 2; ++attempt) {
        result.Write(message);
        try {
            body();
            // The message is not taken back on success; it stays until a later step writes its
            // own.
            return;
        } catch (...) {
            // After the second failure nothing is tried again, so there is no pause.
            if (attempt == 1) {
                settings.sleep(settings.pacing.before_second_attempt);
            }
        }
    }
}

bool OpenPage(std::unique_ptr<webdriver::WebDriver>& driver, const JobSettings& settings, ResultText& result,
              std::string_view message, std::string_view path) {
    result.Write(message);
    try {
        driver->Navigate(settings.game_site + std::string(path));
    } catch (...) {
        driver.reset();
        return false;
    }
    settings.sleep(settings.pacing.after_page_change);
    return true;
}

void ShowSegment(const webdriver::Session& session, const JobSettings& settings, std::string_view segment) {
    session.FindElement(webdriver::ByCss("ion-segment-button[value='" + std::string(segment) + "']")).Click();
    settings.sleep(settings.pacing.after_page_change);
}

}  // namespace velmo::collect

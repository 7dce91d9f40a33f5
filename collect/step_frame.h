#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "collect/job_settings.h"
#include "records/result_text.h"

namespace webdriver {
class Session;
class WebDriver;
}  // namespace webdriver

namespace velmo::collect {

// Runs one page step: the message goes into the result text before each
// attempt; a body that throws anything gets one second attempt after a pause.
// Giving up never ends the job: the message stays and the caller goes on.
void RunPageStep(const JobSettings& settings, records::ResultText& result, std::string_view message,
                 const std::function<void()>& body);

// Opens the game site's page at `path` and pauses. On failure the driver has
// been destroyed (ending the browser session), the message stays in the
// result text, and the caller must end the job.
bool OpenPage(std::unique_ptr<webdriver::WebDriver>& driver, const JobSettings& settings, records::ResultText& result,
              std::string_view message, std::string_view path);

// Body of a step that switches the open page to one of its segment views
// ("forecast", "skills"): a click on the segment's button, then a pause for
// the view to appear, which an attempt whose click failed skips.
void ShowSegment(const webdriver::Session& session, const JobSettings& settings, std::string_view segment);

}  // namespace velmo::collect

#pragma once

#include <memory>
#include <string_view>

#include "collect/job_progress.h"
#include "collect/job_settings.h"
#include "collect/job_steps.h"
#include "records/result_text.h"

namespace webdriver {
class Session;
class WebDriver;
}  // namespace webdriver

namespace velmo::collect {

// The steps that SignIn reports: the first of every job.
inline constexpr std::span<const std::string_view> kSignInSteps = std::span(kSignUpJobSteps).first<4>();

// What a job given no record says.
inline constexpr std::string_view kNoRecordMessage = "An error occurred.";
inline constexpr std::string_view kNoWebDriverMessage = "ERROR: Unable to establish a connection with WebDriver.";
inline constexpr std::string_view kLoginPageMessage = "ERROR: Unable to load the 'Login' page.";
inline constexpr std::string_view kLoginMessage = "ERROR: Unable to complete the login process.";

// What a job says when the driver will not start a session because the
// installed Chrome is not the version it was made for: the driver's version
// and Chrome's are majors, "\n \n" the message window's paragraph break.
std::string DriverMismatchMessage(int driver_major, int chrome_major);

// Opens a headless browser session on the driver and signs in to the game
// site. Returns null when the job must end at once: the result text then
// holds the message and no browser session is left open. A menu or form
// that cannot be used twice is not an end: the job goes on not signed in.
std::unique_ptr<webdriver::WebDriver> SignIn(const JobSettings& settings, std::string_view user_name,
                                             std::string_view password, records::ResultText& result,
                                             JobProgress& progress);

// Body of the menu step on the sign-in page: opens the sign-in form.
void OpenSignInForm(const webdriver::Session& session);

// Body of the form step, up to the submission: each input is emptied before
// the credential is typed into it, all its bytes as they are, so that a
// second attempt does not type behind the first.
void SubmitSignInForm(const webdriver::Session& session, std::string_view user_name, std::string_view password);

// "ERROR: Unable to establish a connection with <the game site's host>."
std::string GameSiteConnectionMessage(std::string_view game_site);

}  // namespace velmo::collect

/*
 * Carries a sign-up from credentials to request: SignIn opens the session, the steps fill the
 * record from the profile page, and SendSignUp takes the record over. A missing record, a failed
 * sign-in or a profile page that does not open ends the job early. A reading step that fails twice
 * does not: its field is left as it was and the job goes on to the request. The steps share `rows`
 * and `cells`, so Nation depends on the table that Name fetched.
 */
#include "collect/signup_job.h"

#include <algorithm>
#include <vector>

#include "collect/game_site_pages.h"
#include "collect/job_progress.h"
#include "collect/race_identifiers.h"
#include "collect/sign_in.h"
#include "collect/step_failure.h"
#include "collect/step_frame.h"
#include "collect/text_helpers.h"
#include "records/text_field.h"
#include "service/signup_request.h"
#include "webdriver/client.h"

namespace velmo::collect {
namespace {

constexpr std::size_t kNationLetters = 3;
constexpr std::size_t kProfileRows = 6;

webdriver::Element ProfileTable(const webdriver::Session& session, const char* area) {
    return session.FindElement(webdriver::ByCss(area))
        .FindElement(webdriver::ByCss("div[class='manager-tables']"))
        .FindElement(webdriver::ByTag("table"));
}

}  // namespace

std::optional<service::Outcome> SignUpJob(std::unique_ptr<records::SignUpRecord> record, records::ResultText& result,
                                          const JobSettings& settings) {
    if (!record) {
        result.Write(kNoRecordMessage);
        return std::nullopt;
    }
    JobProgress progress(settings.progress, kSignUpJobSteps);
    auto driver =
        SignIn(settings, records::FieldText(record->user_name), records::FieldText(record->password), result, progress);
    if (!driver) {
        return std::nullopt;
    }
    // Refers to the object that `driver` owns, so it must not be used once OpenPage has failed or
    // `driver` has been reset.
    const webdriver::Session& session = *driver;

    progress.Begin("Manager ID");
    // The ID is assigned only after a successful read. If both attempts fail, the profile path
    // below is built from the value the record came with.
    RunPageStep(settings, result, kManagerIdMessage, [&] { record->manager_id = ReadManagerId(session); });

    progress.Begin("Profile page");
    if (!OpenPage(driver, settings, result, kProfilePage.message, PathWithId(kProfilePage, record->manager_id))) {
        return std::nullopt;
    }

    // Found elements hold the browser session: it ends only when these lists
    // are released, after the request.
    std::vector<webdriver::Element> rows;
    std::vector<webdriver::Element> cells;

    progress.Begin("Name");
    RunPageStep(settings, result, kNameMessage, [&] {
        // Emptied before the lookup: if that throws, the assignment never happens, and Nation
        // would otherwise work on rows from an earlier attempt.
        rows.clear();
        rows = ProfileTable(session, "div[id='velmo-profile-right']").FindElements(webdriver::ByTag("tr"));
        FailUnless(rows.size() == kProfileRows, "profile table without six rows");
        cells.clear();
        cells = rows[0].FindElements(webdriver::ByTag("td"));
        FailUnless(cells.size() >= 2, "name row without two cells");
        records::CopyField(record->name, cells[1].GetText());
    });

    progress.Begin("Nation");
    RunPageStep(settings, result, kNationMessage, [&] {
        cells.clear();
        // Stops the step before it indexes an empty list when Name fetched no rows. Nation's
        // second attempt does not fetch them either.
        FailUnless(rows.size() >= 2, "no nation row");
        cells = rows[1].FindElements(webdriver::ByTag("td"));
        FailUnless(cells.size() >= 2, "nation row without two cells");
        const std::string style = cells[1].FindElement(webdriver::ByCss("div[class='flag']")).GetAttribute("style");
        // A style holding "icon/flags/germany.png" gives the letters "germany" and the nation
        // "ger". No letters right after the marker give an empty nation, not a failure.
        const std::string letters = LettersAfter(style, "icon/flags/");
        records::CopyField(record->nation, std::string_view(letters).substr(0, kNationLetters));
    });

    progress.Begin("Email");
    RunPageStep(settings, result, kEmailMessage, [&] {
        cells.clear();
        cells = ProfileTable(session, "div[id='velmo-profile']")
                    .FindElement(webdriver::ByTag("tr"))
                    .FindElements(webdriver::ByTag("td"));
        // An exact count, unlike the name and nation rows, which accept further cells.
        FailUnless(cells.size() == 2, "e-mail row without two cells");
        records::CopyField(record->email, cells[1].GetText());
    });

    driver.reset();
    progress.Begin("Send the sign-up request");
    // The record is moved away here, so every step that writes to it must come earlier.
    return service::SendSignUp(std::move(record), result, settings.service);
}

}  // namespace velmo::collect

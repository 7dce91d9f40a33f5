/*
 * Reads the page shown after signing in: season and race as a check only, then the manager, driver
 * and technical director numbers, the division and the group. The functions find their elements by
 * exact class, take text or a link from them and leave the parsing to the text helpers. Failures
 * surface as exceptions, and a second attempt simply overwrites what the first one stored.
 */
#include "collect/race_identifiers.h"

#include <array>
#include <string>

#include "collect/step_failure.h"
#include "collect/text_helpers.h"
#include "webdriver/session.h"

namespace velmo::collect {

using records::GadgetRecord;

namespace {

// Ten digits are enough for the largest 32-bit value, 2147483647; a greater ten-digit number is
// clamped to it by ReadNumber.
constexpr std::size_t kIdDigits = 10;
constexpr std::size_t kGroupDigits = 4;
constexpr std::size_t kDivisionNameSpan = 10;
// Indexed by division code; any other badge text is code 4.
constexpr std::array<std::string_view, 4> kDivisionNames = {"Rookie", "Amateur", "Pro", "Master"};
constexpr std::int32_t kOtherDivision = 4;

}  // namespace

void CheckNextRace(const webdriver::Session& session) {
    const std::string text =
        session.FindElement(webdriver::ByCss("div[class='nextRaceCounter nowrap center']")).GetText();
    // The race is searched for from the season's digit on. "Season 90 Race 5" gives 7 here and
    // then finds "Race" at 10. In "Season - Race 5" the first digit is the race's own, no "Race"
    // follows it, and the check fails.
    const std::size_t season_number = RequiredDigit(text, RequiredMarker(text, "Season"));
    RequiredDigit(text, RequiredMarker(text, "Race", season_number));
}

std::int32_t ReadManagerId(const webdriver::Session& session) {
    const std::string link = session.FindElement(webdriver::ByCss("a[class='profileMenuItem']")).GetAttribute("href");
    return FirstNumberAfter(link, "profile", kIdDigits);
}

void ReadStaffIds(const webdriver::Session& session, GadgetRecord& record) {
    const auto links =
        session
            .FindElement(webdriver::ByCss("[class='qualSummary center staffSection driverOfficeSection smallText md']"))
            .FindElements(webdriver::ByTag("a"));
    for (std::size_t i = 0; i < links.size(); ++i) {
        const std::string target = links[i].GetAttribute("href");
        if (i == 0) {
            record.driver_id = FirstNumberAfter(target, "driver/", kIdDigits);
        } else if (i == 1) {
            // The marker is looked for first because FirstNumberAfter throws when it is missing.
            record.technical_director_id =
                FindMarker(target, "techd/") ? FirstNumberAfter(target, "techd/", kIdDigits) : 0;
        }
    }
}

void ReadDivisionAndGroup(const webdriver::Session& session, GadgetRecord& record) {
    const auto badges =
        session.FindElement(webdriver::ByCss("[class='profileMenuItem']")).FindElements(webdriver::ByTag("ion-badge"));
    FailUnless(badges.size() >= 2, "fewer than two badges");
    const std::string text = badges[1].GetText();
    // Only the first ten bytes decide the division: "Amateur - 12" gives code 1, and the digit at
    // position 10 then starts group 12.
    const std::string_view start = std::string_view(text).substr(0, kDivisionNameSpan);
    record.division = kOtherDivision;
    for (std::size_t code = 0; code < kDivisionNames.size(); ++code) {
        if (start.find(kDivisionNames[code]) != std::string_view::npos) {
            record.division = static_cast<std::int32_t>(code);
            break;
        }
    }
    record.group = 0;
    // Division 4 keeps group 0 and needs no digit. For the others a badge without a digit throws,
    // with the division already stored.
    if (record.division != kOtherDivision) {
        record.group = ReadNumber(text, RequiredDigit(text), kGroupDigits);
    }
}

}  // namespace velmo::collect

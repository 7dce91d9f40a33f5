/*
 * Copies nine technical director skills from the page's table into the record, with a list of row
 * numbers to bridge the gap between table rows and record slots.
 */
#include "collect/technical_director.h"

#include <array>

#include "collect/step_failure.h"
#include "collect/text_helpers.h"
#include "webdriver/session.h"

namespace velmo::collect {

using records::GadgetRecord;
using records::kTechnicalDirectorSkillCount;

namespace {

// Row 0 is the heading; row 9 is not uploaded.
constexpr std::array<std::size_t, kTechnicalDirectorSkillCount> kSkillRows = {1, 2, 3, 4, 5, 6, 7, 8, 10};

}  // namespace

void ReadTechnicalDirectorSkills(const webdriver::Session& session, GadgetRecord& record) {
    const auto rows = session.FindElement(webdriver::ByCss("table[class='leftalign styled driverSkills center']"))
                          .FindElements(webdriver::ByTag("tr"));
    // The last listed row is 10, so eleven rows are required; this holds only while kSkillRows
    // stays in ascending order.
    FailUnless(rows.size() >= kSkillRows.back() + 1, "fewer than eleven skill rows");
    for (std::size_t skill = 0; skill < kSkillRows.size(); ++skill) {
        // Slots 0 to 7 take rows 1 to 8, and slot 8 takes row 10.
        const std::string cell = rows[kSkillRows[skill]].FindElement(webdriver::ByTag("td")).GetText();
        record.technical_director_skills[skill] = ReadFigure(cell);
    }
}

}  // namespace velmo::collect

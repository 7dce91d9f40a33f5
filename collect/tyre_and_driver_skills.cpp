#include "collect/tyre_and_driver_skills.h"

#include <array>
#include <string>

#include "collect/text_helpers.h"
#include "webdriver/session.h"

namespace velmo::collect {

using records::GadgetRecord;
using records::kDriverSkillCount;

namespace {

// Indexed by supplier code; the first name found in the style decides.
constexpr std::array<std::string_view, 9> kTyreSuppliers = {
    "pipirelli", "avonn", "yokomama", "dunnolop", "contimental", "badyear", "hancock", "michelini", "bridgerock",
};

// Indexed like GadgetRecord::driver_skills.
constexpr std::array<const char*, kDriverSkillCount> kSkillRows = {
    "tr[class='energySection']", "tr[class='overallSection']", "tr[class='concSection']",  "tr[class='talentSection']",
    "tr[class='agrSection']",    "tr[class='expSection']",     "tr[class='techISection']", "tr[class='staSection']",
    "tr[class='charSection']",   "tr[class='motSection']",     "tr[class='repSection']",   "tr[class='weiSection']",
    "tr[class='ageSection']",
};

}  // namespace

void ReadTyreSupplier(const webdriver::Session& session, GadgetRecord& record) {
    const std::string style = session.FindElement(webdriver::ByCss("div[class='smallTyreIcon']")).GetAttribute("style");
    for (std::size_t code = 0; code < kTyreSuppliers.size(); ++code) {
        if (FindMarker(style, kTyreSuppliers[code])) {
            record.tyre_supplier = static_cast<std::int32_t>(code);
            return;
        }
    }
}

void ReadDriverSkills(const webdriver::Session& session, GadgetRecord& record) {
    for (std::size_t skill = 0; skill < kSkillRows.size(); ++skill) {
        const std::string cell =
            session.FindElement(webdriver::ByCss(kSkillRows[skill])).FindElement(webdriver::ByTag("td")).GetText();
        record.driver_skills[skill] = ReadFigure(cell);
    }
}

}  // namespace velmo::collect

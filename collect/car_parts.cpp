#include "collect/car_parts.h"

#include "collect/step_failure.h"
#include "collect/text_helpers.h"
#include "webdriver/session.h"

namespace velmo {
namespace {

constexpr std::size_t kFigureWidth = 3;
constexpr std::size_t kLevelCell = 0;
constexpr std::size_t kWearCell = 3;

std::int32_t ReadFigure(const webdriver::Element& element) { return ReadNumber(element.GetText(), 0, kFigureWidth); }

}  // namespace

void ReadCarParts(const webdriver::Session& session, GadgetRecord& record) {
    const auto figures = session.FindElements(
        webdriver::ByCss("div[style='left: 50%; top: 50%; transform: translate(-50%, -50%); position: absolute;']"));
    if (figures.size() < kCarValueCount) {
        throw StepFailure("fewer than three car figures");
    }
    for (int i = 0; i < kCarValueCount; ++i) {
        record.car_values[i] = ReadFigure(figures[i]);
    }

    // Row 0 is the table's heading.
    const auto rows = session.FindElement(webdriver::ByCss("table[class='updateCarTable carpartsTableLong styled striped center']"))
                          .FindElements(webdriver::ByTag("tr"));
    if (rows.size() < kCarPartCount + 1) {
        throw StepFailure("fewer than eleven car part rows");
    }
    std::int32_t wear_sum = 0;
    double level_sum = 0.0;
    for (int part = 0; part < kCarPartCount; ++part) {
        const auto cells = rows[part + 1].FindElements(webdriver::ByTag("td"));
        if (cells.size() <= kWearCell) {
            throw StepFailure("car part row with too few cells");
        }
        record.car_parts[part].level = ReadFigure(cells[kLevelCell]);
        record.car_parts[part].wear = ReadFigure(cells[kWearCell]);
        level_sum += record.car_parts[part].level;
        wear_sum += record.car_parts[part].wear;
    }
    record.car_parts_wear_average = wear_sum / kCarPartCount;
    record.car_parts_level_average = level_sum / kCarPartCount;
}

}  // namespace velmo

#include "collect/car_parts.h"

#include "collect/step_failure.h"
#include "collect/text_helpers.h"
#include "webdriver/session.h"

namespace velmo::collect {

using records::GadgetRecord;
using records::kCarPartCount;
using records::kCarValueCount;

namespace {

constexpr std::size_t kLevelCell = 0;
constexpr std::size_t kWearCell = 3;

}  // namespace

void ReadCarParts(const webdriver::Session& session, GadgetRecord& record) {
    const auto figures = session.FindElements(
        webdriver::ByCss("div[style='left: 50%; top: 50%; transform: translate(-50%, -50%); position: absolute;']"));
    FailUnless(figures.size() >= kCarValueCount, "fewer than three car figures");
    for (int i = 0; i < kCarValueCount; ++i) {
        record.car_values[i] = ReadFigure(figures[i].GetText());
    }

    // Row 0 is the table's heading.
    const auto rows =
        session.FindElement(webdriver::ByCss("table[class='updateCarTable carpartsTableLong styled striped center']"))
            .FindElements(webdriver::ByTag("tr"));
    FailUnless(rows.size() >= kCarPartCount + 1, "fewer than eleven car part rows");
    std::int32_t wear_sum = 0;
    double level_sum = 0.0;
    for (int part = 0; part < kCarPartCount; ++part) {
        const auto cells = rows[part + 1].FindElements(webdriver::ByTag("td"));
        FailUnless(cells.size() > kWearCell, "car part row with too few cells");
        record.car_parts[part].level = ReadFigure(cells[kLevelCell].GetText());
        record.car_parts[part].wear = ReadFigure(cells[kWearCell].GetText());
        level_sum += record.car_parts[part].level;
        wear_sum += record.car_parts[part].wear;
    }
    record.car_parts_wear_average = wear_sum / kCarPartCount;
    record.car_parts_level_average = level_sum / kCarPartCount;
}

}  // namespace velmo::collect

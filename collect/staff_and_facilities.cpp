/*
 * Fills the staff and facility figures of the gadget record from the tables of two pages.
 * TableRows and RowCells check their counts before anything is indexed, so a page with too few
 * parts raises StepFailure instead of reading past a vector's end. Plain figures go through
 * ReadFigure, which looks at three bytes; salaries need ReadSalaryMillions because of the full
 * stops between their digits.
 */
#include "collect/staff_and_facilities.h"

#include <algorithm>
#include <limits>

#include "collect/step_failure.h"
#include "collect/text_helpers.h"
#include "webdriver/session.h"

namespace velmo::collect {

using records::GadgetRecord;
using records::kFacilityLevelCount;
using records::kStaffValueCount;

namespace {

constexpr std::size_t kMaxSalaryDigits = 255;

std::vector<webdriver::Element> TableRows(const webdriver::Session& session, const char* selector,
                                          std::size_t minimum) {
    auto rows = session.FindElement(webdriver::ByCss(selector)).FindElements(webdriver::ByTag("tr"));
    FailUnless(rows.size() >= minimum, "too few table rows");
    return rows;
}

std::vector<webdriver::Element> RowCells(const webdriver::Element& row, std::size_t minimum) {
    auto cells = row.FindElements(webdriver::ByTag("td"));
    FailUnless(cells.size() >= minimum, "too few cells in a row");
    return cells;
}

}  // namespace

double ReadSalaryMillions(std::string_view text) {
    const auto first = FirstDigit(text);
    if (!first) {
        throw StepFailure("no digit in the salary");
    }
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    std::int64_t amount = 0;
    std::size_t kept = 0;
    for (std::size_t i = *first; i < text.size() && (text[i] == '.' || (text[i] >= '0' && text[i] <= '9')); ++i) {
        // Full stops are skipped wherever they stand, so "$1.250.000" adds up to 1250000 and
        // returns 1.25. Digits past the 255th are passed over as well, without ending the number.
        if (text[i] != '.' && kept < kMaxSalaryDigits) {
            // Clamping at each digit keeps the 64-bit product from overflowing; any amount above
            // 2147483647 comes out as 2147.483647.
            amount = std::min(amount * 10 + (text[i] - '0'), kMax);
            ++kept;
        }
    }
    return static_cast<double>(amount) / 1000000.0;
}

void ReadStaff(const webdriver::Session& session, GadgetRecord& record) {
    const auto values = session.FindElements(webdriver::ByCss("td[class='driAttrValue']"));
    // Further values are accepted and ignored; the first seven fill the record in page order.
    FailUnless(values.size() >= kStaffValueCount, "fewer than seven staff values");
    for (std::size_t i = 0; i < kStaffValueCount; ++i) {
        record.staff_values[i] = ReadFigure(values[i].GetText());
    }
    // Row 0 is the heading; the amounts are in row 2.
    const auto rows = TableRows(session, "table[class='styled striped updateCarTable center salarySection']", 3);
    // Both cells must exist before either salary is stored, but the staff values above are already
    // in the record if this fails.
    const auto cells = RowCells(rows[2], 2);
    record.first_salary = ReadSalaryMillions(cells[0].GetText());
    record.second_salary = ReadSalaryMillions(cells[1].GetText());
}

void ReadFacilities(const webdriver::Session& session, GadgetRecord& record) {
    // One row more than there are levels, for the heading: level 0 comes from row 1 and level 6
    // from row 7, each from the row's second cell.
    const auto rows = TableRows(session, "table[class='styled striped updateCarTable center levelsSection']",
                                kFacilityLevelCount + 1);
    for (std::size_t level = 0; level < kFacilityLevelCount; ++level) {
        record.facility_levels[level] = ReadFigure(RowCells(rows[level + 1], 2)[1].GetText());
    }
}

}  // namespace velmo::collect

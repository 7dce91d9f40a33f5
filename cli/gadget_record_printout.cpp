#include "cli/gadget_record_printout.h"

#include <array>
#include <string>
#include <string_view>

#include "records/text_field.h"

namespace velmo::cli {
namespace {

// Indexed like GadgetRecord::driver_skills.
constexpr std::array<std::string_view, records::kDriverSkillCount> kDriverSkillNames = {
    "energy",  "overall",  "concentration", "talent",     "aggressiveness", "experience", "technical insight",
    "stamina", "charisma", "motivation",    "reputation", "weight",         "age",
};

template <class Value>
void Line(std::ostream& out, std::string_view name, const Value& value) {
    out << name << ": " << value << '\n';
}

template <class Value>
void NumberedLine(std::ostream& out, std::string_view name, int number, const Value& value) {
    out << name << ' ' << number << ": " << value << '\n';
}

}  // namespace

void PrintGadgetRecord(const records::GadgetRecord& record, std::ostream& out) {
    Line(out, "manager ID", record.manager_id);
    Line(out, "user name", records::FieldText(record.user_name));
    Line(out, "division", record.division);
    Line(out, "group", record.group);
    Line(out, "tyre supplier", record.tyre_supplier);
    Line(out, "forecast 1 value", record.forecast1_value);
    Line(out, "forecast 1 rain", record.forecast1_rain);
    Line(out, "forecast 2 value", record.forecast2_value);
    Line(out, "forecast 2 rain", record.forecast2_rain);
    Line(out, "race forecast average", record.race_forecast_average);
    Line(out, "driver ID", record.driver_id);
    for (int skill = 0; skill < records::kDriverSkillCount; ++skill) {
        Line(out, "driver " + std::string(kDriverSkillNames[skill]), record.driver_skills[skill]);
    }
    for (int i = 0; i < records::kCarValueCount; ++i) {
        NumberedLine(out, "car value", i + 1, record.car_values[i]);
    }
    Line(out, "car parts level average", record.car_parts_level_average);
    Line(out, "car parts wear average", record.car_parts_wear_average);
    for (int part = 0; part < records::kCarPartCount; ++part) {
        out << "car part " << part + 1 << ": level " << record.car_parts[part].level << ", wear "
            << record.car_parts[part].wear << '\n';
    }
    Line(out, "technical director ID", record.technical_director_id);
    for (int i = 0; i < records::kTechnicalDirectorSkillCount; ++i) {
        NumberedLine(out, "technical director skill", i + 1, record.technical_director_skills[i]);
    }
    for (int i = 0; i < records::kStaffValueCount; ++i) {
        NumberedLine(out, "staff value", i + 1, record.staff_values[i]);
    }
    for (int i = 0; i < records::kFacilityLevelCount; ++i) {
        NumberedLine(out, "facility level", i + 1, record.facility_levels[i]);
    }
    Line(out, "first salary (millions)", record.first_salary);
    Line(out, "second salary (millions)", record.second_salary);
}

}  // namespace velmo::cli

#include "service/gadget_update_query.h"

#include "service/query.h"

namespace velmo::service {

using records::CarPart;
using records::GadgetRecord;

std::string GadgetUpdateQuery(const GadgetRecord& record, LocalDayAndHour now) {
    Query query;
    query.AddInteger(record.manager_id);
    query.AddBase64Field(record.user_name);
    query.AddBase64Field(record.password);
    query.AddInteger(record.division);
    query.AddInteger(record.group);
    query.AddInteger(now.day);
    query.AddInteger(now.hour);
    query.AddInteger(record.tyre_supplier);
    // The service expects the rain flag before the value of each forecast.
    query.AddInteger(record.forecast1_rain);
    query.AddInteger(record.forecast1_value);
    query.AddInteger(record.forecast2_rain);
    query.AddInteger(record.forecast2_value);
    query.AddInteger(record.race_forecast_average);
    query.AddInteger(record.driver_id);
    for (const std::int32_t skill : record.driver_skills) {
        query.AddInteger(skill);
    }
    for (const std::int32_t value : record.car_values) {
        query.AddInteger(value);
    }
    query.AddReal(record.car_parts_level_average, 1);
    query.AddInteger(record.car_parts_wear_average);
    for (const CarPart& part : record.car_parts) {
        query.AddInteger(part.level);
        query.AddInteger(part.wear);
    }
    query.AddInteger(record.technical_director_id);
    for (const std::int32_t skill : record.technical_director_skills) {
        query.AddInteger(skill);
    }
    for (const std::int32_t value : record.staff_values) {
        query.AddInteger(value);
    }
    for (const std::int32_t level : record.facility_levels) {
        query.AddInteger(level);
    }
    query.AddReal(record.first_salary, 3);
    query.AddReal(record.second_salary, 3);
    return query.Text();
}

}  // namespace velmo::service

// Every page step of the gadget job on any page (input: the step's name, then
// the page's answers to the step's questions, one per "----" line). The step
// runs in the step frame: the result text holds its fixed message, at most
// two attempts with one pause between them, a body fails only with the
// client's or its own failure, it writes only its own fields, and every value
// lies within what its reading rule can give. Averages are stored only by an
// attempt that read all their figures.

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "collect/car_parts.h"
#include "collect/race_identifiers.h"
#include "collect/staff_and_facilities.h"
#include "collect/step_failure.h"
#include "collect/step_frame.h"
#include "collect/technical_director.h"
#include "collect/tyre_and_driver_skills.h"
#include "collect/weather_forecast.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/scripted_page.h"
#include "webdriver/exception.h"

namespace {

using velmo::records::GadgetRecord;

// A figure of at most three bytes: a sign and two digits, or three digits.
bool IsFigure(std::int32_t value) { return value >= -99 && value <= 999; }
bool IsId(std::int32_t value) { return value >= 0; }

// Each field of the step either kept its value from before the step or holds
// a value its rule can give.
template <class T, class Rule>
void CheckField(const T& after, const T& before, Rule rule, const char* what) {
    // The bytes are compared rather than the values, so one template serves integers and doubles
    // alike. The first half has to be there because an untouched field still holds the 0x5A fill:
    // as a 32-bit integer that is 1515870810, which IsFigure would refuse.
    FUZZ_CHECK(std::memcmp(&after, &before, sizeof(T)) == 0 || rule(after), what);
}

template <class T, std::size_t N, class Rule>
void CheckFields(const T (&after)[N], const T (&before)[N], Rule rule, const char* what) {
    for (std::size_t i = 0; i < N; ++i) {
        CheckField(after[i], before[i], rule, what);
    }
}

// One row of the table below. The entry point picks a row by name, runs body inside the step
// frame, then uses own_fields to test which bytes were written and check to test the values
// themselves. The members are plain function pointers, so the lambdas in the table can't capture
// anything.
struct PageStep {
    std::string_view name;
    std::string_view message;
    // May throw after storing some of its fields; a second attempt then runs on the same
    // half-written record, which isn't reset in between.
    void (*body)(const webdriver::Session&, GadgetRecord&);
    // Copies the fields that the step may write from `after` into `into`.
    void (*own_fields)(GadgetRecord& into, const GadgetRecord& after);
    // succeeded is true when one of the attempts returned normally. Rules that tie several fields
    // together are tested only then, since a failed attempt may have stored just some of them.
    void (*check)(const GadgetRecord& after, const GadgetRecord& before, bool succeeded);
};

// Names must be unique, as the search in the entry point keeps the last match. A new step needs
// its fields in own_fields as well as in check: a field missing from own_fields is reported as a
// foreign write, and one missing from check goes through with any value. next-race owns nothing,
// so a single changed byte in the record fails it.
const PageStep kSteps[] = {
    {"next-race", velmo::collect::kNextRaceMessage,
     [](const webdriver::Session& s, GadgetRecord&) { velmo::collect::CheckNextRace(s); },
     [](GadgetRecord&, const GadgetRecord&) {}, [](const GadgetRecord&, const GadgetRecord&, bool) {}},
    {"manager-id", velmo::collect::kManagerIdMessage,
     [](const webdriver::Session& s, GadgetRecord& r) { r.manager_id = velmo::collect::ReadManagerId(s); },
     [](GadgetRecord& into, const GadgetRecord& after) { into.manager_id = after.manager_id; },
     [](const GadgetRecord& after, const GadgetRecord& before, bool) {
         CheckField(after.manager_id, before.manager_id, IsId, "a manager ID is read from a digit on");
     }},
    {"staff-ids", velmo::collect::kStaffIdsMessage, velmo::collect::ReadStaffIds,
     [](GadgetRecord& into, const GadgetRecord& after) {
         into.driver_id = after.driver_id;
         into.technical_director_id = after.technical_director_id;
     },
     [](const GadgetRecord& after, const GadgetRecord& before, bool) {
         CheckField(after.driver_id, before.driver_id, IsId, "a driver ID is read from a digit on");
         CheckField(after.technical_director_id, before.technical_director_id, IsId,
                    "a technical director ID is read from a digit on, or 0");
     }},
    {"division", velmo::collect::kDivisionMessage, velmo::collect::ReadDivisionAndGroup,
     [](GadgetRecord& into, const GadgetRecord& after) {
         into.division = after.division;
         into.group = after.group;
     },
     [](const GadgetRecord& after, const GadgetRecord& before, bool succeeded) {
         CheckField(
             after.division, before.division, [](std::int32_t d) { return d >= 0 && d <= 4; },
             "a division is one of the five codes");
         // Four bytes give at most 9999, and with a digit in front there is no minus sign, so the
         // lower bound is 0.
         CheckField(
             after.group, before.group, [](std::int32_t g) { return g >= 0 && g <= 9999; },
             "a group is read from a digit over four bytes");
         // The pair is tied together only after success, because a failed attempt may have stored
         // the division and never reached the group. With division 4 the group must really be
         // written: the fill left in it would not equal 0.
         if (succeeded && after.division == 4) {
             FUZZ_CHECK(after.group == 0, "another division has group 0");
         }
     }},
    {"weather", velmo::collect::kWeatherMessage, velmo::collect::ReadWeather,
     [](GadgetRecord& into, const GadgetRecord& after) {
         into.forecast1_value = after.forecast1_value;
         into.forecast1_rain = after.forecast1_rain;
         into.forecast2_value = after.forecast2_value;
         into.forecast2_rain = after.forecast2_rain;
         into.race_forecast_average = after.race_forecast_average;
     },
     [](const GadgetRecord& after, const GadgetRecord& before, bool succeeded) {
         const auto is_value = [](std::int32_t v) { return v >= 0 && v <= 999; };
         const auto is_flag = [](std::int32_t f) { return f == 0 || f == 1; };
         CheckField(after.forecast1_value, before.forecast1_value, is_value, "a forecast value is read from a digit");
         CheckField(after.forecast2_value, before.forecast2_value, is_value, "a forecast value is read from a digit");
         CheckField(after.forecast1_rain, before.forecast1_rain, is_flag, "a rain flag is 0 or 1");
         CheckField(after.forecast2_rain, before.forecast2_rain, is_flag, "a rain flag is 0 or 1");
         if (succeeded) {
             // A mean can't leave the range of its figures, so six values from -99 to 999 give an
             // average in the same range. An unchanged field is not accepted here: the fill,
             // 1515870810, is outside the range, so a successful step that stored no average
             // fails.
             FUZZ_CHECK(IsFigure(after.race_forecast_average), "the race average is a mean of six figures");
         } else {
             FUZZ_CHECK(after.race_forecast_average == before.race_forecast_average,
                        "a failed weather step stores no race average");
         }
     }},
    {"tyre-supplier", velmo::collect::kTyreSupplierMessage, velmo::collect::ReadTyreSupplier,
     [](GadgetRecord& into, const GadgetRecord& after) { into.tyre_supplier = after.tyre_supplier; },
     [](const GadgetRecord& after, const GadgetRecord& before, bool) {
         CheckField(
             after.tyre_supplier, before.tyre_supplier, [](std::int32_t c) { return c >= 0 && c <= 8; },
             "a tyre supplier is one of the nine codes");
     }},
    {"driver-skills", velmo::collect::kDriverSkillsMessage, velmo::collect::ReadDriverSkills,
     [](GadgetRecord& into, const GadgetRecord& after) {
         std::memcpy(into.driver_skills, after.driver_skills, sizeof into.driver_skills);
     },
     [](const GadgetRecord& after, const GadgetRecord& before, bool) {
         // Elements are judged one by one because an attempt that fails midway can leave the first
         // ones read and the rest as they were.
         CheckFields(after.driver_skills, before.driver_skills, IsFigure, "a driver skill is a figure");
     }},
    {"car-parts", velmo::collect::kCarPartsMessage, velmo::collect::ReadCarParts,
     [](GadgetRecord& into, const GadgetRecord& after) {
         std::memcpy(into.car_values, after.car_values, sizeof into.car_values);
         std::memcpy(into.car_parts, after.car_parts, sizeof into.car_parts);
         into.car_parts_level_average = after.car_parts_level_average;
         into.car_parts_wear_average = after.car_parts_wear_average;
     },
     [](const GadgetRecord& after, const GadgetRecord& before, bool succeeded) {
         CheckFields(after.car_values, before.car_values, IsFigure, "a car value is a figure");
         for (int part = 0; part < velmo::records::kCarPartCount; ++part) {
             CheckField(after.car_parts[part].level, before.car_parts[part].level, IsFigure,
                        "a part level is a figure");
             CheckField(after.car_parts[part].wear, before.car_parts[part].wear, IsFigure, "a part wear is a figure");
         }
         if (!succeeded) {
             // The double is compared by its bytes, which asks for the untouched fill itself and
             // not just for an equal number.
             FUZZ_CHECK(
                 std::memcmp(&after.car_parts_level_average, &before.car_parts_level_average, sizeof(double)) == 0 &&
                     after.car_parts_wear_average == before.car_parts_wear_average,
                 "a failed car step stores no averages");
             // The sums below make sense only when all parts were read. Parts still holding the
             // fill would give 11 times 1515870810, far beyond what the 32-bit wear sum can hold.
             return;
         }
         // The two averages are rounded differently: levels are summed as a double and keep their
         // fraction, wear is summed and divided as integers. A total of 25 over eleven parts gives
         // a level average of about 2.27 but a wear average of 2.
         double levels = 0.0;
         std::int32_t wear = 0;
         for (const velmo::records::CarPart& part : after.car_parts) {
             levels += part.level;
             wear += part.wear;
         }
         FUZZ_CHECK(after.car_parts_level_average == levels / velmo::records::kCarPartCount &&
                        after.car_parts_wear_average == wear / velmo::records::kCarPartCount,
                    "the averages are those of the eleven parts stored");
     }},
    {"staff", velmo::collect::kStaffMessage, velmo::collect::ReadStaff,
     [](GadgetRecord& into, const GadgetRecord& after) {
         std::memcpy(into.staff_values, after.staff_values, sizeof into.staff_values);
         into.first_salary = after.first_salary;
         into.second_salary = after.second_salary;
     },
     [](const GadgetRecord& after, const GadgetRecord& before, bool) {
         // The upper bound is the largest signed 32-bit number, 2147483647, divided by a million.
         // The fill read as a double is vastly larger, so an unwritten salary passes only by being
         // unchanged.
         const auto is_salary = [](double s) { return s >= 0.0 && s <= 2147.483647; };
         CheckFields(after.staff_values, before.staff_values, IsFigure, "a staff value is a figure");
         CheckField(after.first_salary, before.first_salary, is_salary, "a salary is a 32-bit amount in millions");
         CheckField(after.second_salary, before.second_salary, is_salary, "a salary is a 32-bit amount in millions");
     }},
    {"facilities", velmo::collect::kFacilitiesMessage, velmo::collect::ReadFacilities,
     [](GadgetRecord& into, const GadgetRecord& after) {
         std::memcpy(into.facility_levels, after.facility_levels, sizeof into.facility_levels);
     },
     [](const GadgetRecord& after, const GadgetRecord& before, bool) {
         CheckFields(after.facility_levels, before.facility_levels, IsFigure, "a facility level is a figure");
     }},
    {"td-skills", velmo::collect::kTechnicalDirectorSkillsMessage, velmo::collect::ReadTechnicalDirectorSkills,
     [](GadgetRecord& into, const GadgetRecord& after) {
         std::memcpy(into.technical_director_skills, after.technical_director_skills,
                     sizeof into.technical_director_skills);
     },
     [](const GadgetRecord& after, const GadgetRecord& before, bool) {
         CheckFields(after.technical_director_skills, before.technical_director_skills, IsFigure,
                     "a technical director skill is a figure");
     }},
};

// Cuts the input at the separator lines and returns views into it, so the input must outlive the
// answers. A name, a separator line, 2, another separator line and 15 give three answers. There is
// at least one entry even for empty input, which is why the caller may use front() unchecked.
std::vector<std::string_view> SplitAnswers(std::string_view input) {
    constexpr std::string_view kSeparator = "\n----\n";
    std::vector<std::string_view> answers;
    for (std::size_t start = 0;;) {
        const std::size_t end = input.find(kSeparator, start);
        // Without a further separator end is npos; npos minus start is still no shorter than what
        // is left, and substr cuts it down to the rest.
        answers.push_back(input.substr(start, end - start));
        if (end == std::string_view::npos) {
            return answers;
        }
        start = end + kSeparator.size();
    }
}

// A record whose every byte differs from what a step can leave unchanged by
// chance, with the credentials the job runner stores.
GadgetRecord RecordBeforeTheStep() {
    GadgetRecord record;
    // The fill gives padding bytes a known value too, as whole records are compared with memcmp.
    // The credentials go in afterwards, or the fill would overwrite them.
    std::memset(&record, 0x5A, sizeof record);
    std::strcpy(record.user_name, "fuzz.manager@velmo.test");
    std::strcpy(record.password, "not a password");
    return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string_view> answers = SplitAnswers(std::string_view(reinterpret_cast<const char*>(data), size));
    const PageStep* step = nullptr;
    for (const PageStep& candidate : kSteps) {
        if (answers.front() == candidate.name) {
            step = &candidate;
        }
    }
    if (step == nullptr) {
        return 0;
    }
    // The name has to go, or the page would give it as the answer to the step's first question.
    answers.erase(answers.begin());

    // Both attempts use this one session. The page remembers its answers, so a second attempt that
    // repeats the questions sees the same page, and only questions not asked before take further
    // answers.
    const webdriver::Session session =
        velmo::fuzz::SessionOn(webdriver::detail::MakeShared<velmo::fuzz::ScriptedPage>(std::move(answers)));
    const GadgetRecord before = RecordBeforeTheStep();
    GadgetRecord record = before;

    velmo::collect::JobSettings settings;
    int pauses = 0;
    settings.sleep = [&](std::chrono::milliseconds pause) {
        FUZZ_CHECK(pause == settings.pacing.before_second_attempt, "the frame pauses only before a second attempt");
        ++pauses;
    };
    int attempts = 0;
    bool first_failed = false;
    bool succeeded = false;
    velmo::records::ResultText result;
    velmo::collect::RunPageStep(settings, result, step->message, [&] {
        ++attempts;
        try {
            step->body(session, record);
            succeeded = true;
        } catch (const velmo::collect::StepFailure&) {
            // Only the first attempt counts: a failed second one must not change what the checks
            // below expect. The exception goes on to the frame, which decides about another
            // attempt.
            first_failed |= attempts == 1;
            throw;
        } catch (const webdriver::WebDriverException&) {
            first_failed |= attempts == 1;
            throw;
        } catch (...) {
            FUZZ_CHECK(false, "a body fails only with the client's failure or its own");
        }
    });

    FUZZ_CHECK(result.Utf8() == step->message, "the result text holds the step's fixed message");
    // A first attempt that works gives 1 attempt and 0 pauses; one that fails gives 2 and 1,
    // whatever becomes of the second.
    FUZZ_CHECK(attempts == (first_failed ? 2 : 1), "a step has a second attempt only after a failed first");
    FUZZ_CHECK(pauses == (first_failed ? 1 : 0), "one pause, only before a second attempt");

    // Starts from the old record and takes over only the step's own fields, so any other byte the
    // step changed remains a difference. If staff-ids wrote group, say, expected would keep the
    // old group and the comparison would fail.
    GadgetRecord expected = before;
    step->own_fields(expected, record);
    FUZZ_CHECK(std::memcmp(&expected, &record, sizeof record) == 0, "a step writes only its own fields");
    step->check(record, before, succeeded);
    return 0;
}

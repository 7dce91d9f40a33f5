#pragma once

#include <cstddef>
#include <cstdint>

namespace velmo::records {

// Every credential field: room for 50 bytes of UTF-8 and a terminator.
inline constexpr std::size_t kCredentialFieldWidth = 51;
// The most UTF-8 bytes a user name or password may carry. The window has
// always sent one byte less than the field holds; the command line holds to
// the same, so that what one runner accepts the other can send.
inline constexpr std::size_t kMaxCredentialBytes = kCredentialFieldWidth - 2;
inline constexpr int kDriverSkillCount = 13;
inline constexpr int kCarValueCount = 3;
inline constexpr int kCarPartCount = 11;
inline constexpr int kTechnicalDirectorSkillCount = 9;
inline constexpr int kStaffValueCount = 7;
inline constexpr int kFacilityLevelCount = 7;

enum DriverSkill {
    kEnergy,
    kOverall,
    kConcentration,
    kTalent,
    kAggressiveness,
    kExperience,
    kTechnicalInsight,
    kStamina,
    kCharisma,
    kMotivation,
    kReputation,
    kWeight,
    kAge,
};

struct CarPart {
    std::int32_t level;
    std::int32_t wear;
};

// Value-initialise (GadgetRecord{}) to get the zero-filled record the jobs
// start from; fields that no step fills are uploaded as zero.
struct GadgetRecord {
    std::int32_t manager_id;
    char user_name[kCredentialFieldWidth];
    char password[kCredentialFieldWidth];
    std::int32_t division;
    std::int32_t group;
    std::int32_t tyre_supplier;
    std::int32_t forecast1_value;
    std::int32_t forecast1_rain;
    std::int32_t forecast2_value;
    std::int32_t forecast2_rain;
    std::int32_t race_forecast_average;
    std::int32_t driver_id;
    std::int32_t driver_skills[kDriverSkillCount];
    std::int32_t car_values[kCarValueCount];
    double car_parts_level_average;
    std::int32_t car_parts_wear_average;
    CarPart car_parts[kCarPartCount];
    std::int32_t technical_director_id;
    std::int32_t technical_director_skills[kTechnicalDirectorSkillCount];
    std::int32_t staff_values[kStaffValueCount];
    std::int32_t facility_levels[kFacilityLevelCount];
    double first_salary;
    double second_salary;
};

}  // namespace velmo::records

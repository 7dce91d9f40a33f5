#pragma once

#include <cstdint>

#include "records/gadget_record.h"

namespace velmo::records {

inline constexpr int kNameFieldWidth = 51;
inline constexpr int kNationFieldWidth = 21;
inline constexpr int kEmailFieldWidth = 51;

// Value-initialise (SignUpRecord{}) for the zero-filled record.
struct SignUpRecord {
    std::int32_t manager_id;
    char name[kNameFieldWidth];
    char user_name[kCredentialFieldWidth];
    char password[kCredentialFieldWidth];
    char nation[kNationFieldWidth];
    char email[kEmailFieldWidth];
};

}  // namespace velmo::records

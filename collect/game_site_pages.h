#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmo::collect {

// A page of the game site that a job opens, with the message that stays in
// the result text when it cannot be opened.
struct GamePage {
    std::string_view path;
    std::string_view message;
};

// The paths of the pages of one player's records end in that record's ID.
inline constexpr GamePage kProfilePage{"/profile/", "ERROR: Unable to load the 'Profile' page."};
inline constexpr GamePage kPracticePage{"/practice", "ERROR: Unable to load the 'Practice' page."};
inline constexpr GamePage kDriverPage{"/driver/", "ERROR: Unable to load the 'Driver' page."};
inline constexpr GamePage kCarPage{"/updatecar", "ERROR: Unable to load the 'Car' page."};
inline constexpr GamePage kStaffPage{"/stafftraining", "ERROR: Unable to load the 'Staff' page."};
inline constexpr GamePage kFacilitiesPage{"/facilities", "ERROR: Unable to load the 'Facilities' page."};
inline constexpr GamePage kTechnicalDirectorPage{"/techd/", "ERROR: Unable to load the 'TD' page."};

inline std::string PathWithId(const GamePage& page, std::int32_t id) {
    return std::string(page.path) + std::to_string(id);
}

}  // namespace velmo::collect

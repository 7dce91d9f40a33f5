#include <ctime>

#include "schedule/local_time.h"

namespace velmo::schedule {

LocalTime CurrentLocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return LocalTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                     // A leap second reads as the one before it.
                     local.tm_sec > 59 ? 59 : local.tm_sec, static_cast<int>(local.tm_gmtoff / 60)};
}

}  // namespace velmo::schedule

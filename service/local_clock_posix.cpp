#include "service/local_clock.h"

#include <ctime>

namespace velmo::service {

LocalDayAndHour CurrentLocalDayAndHour() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return LocalDayAndHour{local.tm_mday, local.tm_hour};
}

}  // namespace velmo::service

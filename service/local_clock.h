#pragma once

namespace velmo::service {

struct LocalDayAndHour {
    int day;   // of the month, 1 to 31
    int hour;  // on the 24-hour clock, 0 to 23
};

// Now, on the computer's local clock (local_clock_win32.cpp,
// local_clock_posix.cpp).
LocalDayAndHour CurrentLocalDayAndHour();

}  // namespace velmo::service

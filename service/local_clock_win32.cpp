#include "service/local_clock.h"

#include <windows.h>

#include <cwchar>

namespace velmo::service {
namespace {

// The formatters' text as a number; 0 when a formatter fails.
int ToNumber(const wchar_t* text) { return static_cast<int>(std::wcstol(text, nullptr, 10)); }

}  // namespace

LocalDayAndHour CurrentLocalDayAndHour() {
    // The user's own calendar and clock settings apply, with the 24-hour
    // clock forced.
    wchar_t day[16] = {};
    wchar_t hour[16] = {};
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_USE_ALT_CALENDAR, nullptr, L"d", day, 16);
    GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_FORCE24HOURFORMAT, nullptr, L"h", hour, 16);
    return LocalDayAndHour{ToNumber(day), ToNumber(hour)};
}

}  // namespace velmo::service

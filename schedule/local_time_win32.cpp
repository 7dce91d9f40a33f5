#include <windows.h>

#include "schedule/local_time.h"

namespace velmo::schedule {
namespace {

LONGLONG Ticks(const SYSTEMTIME& time) {
    FILETIME file{};
    SystemTimeToFileTime(&time, &file);
    return static_cast<LONGLONG>((static_cast<ULONGLONG>(file.dwHighDateTime) << 32) | file.dwLowDateTime);
}

}  // namespace

LocalTime CurrentLocalTime() {
    // One reading of the clock, turned into local time by the rules of its
    // own date, so that the offset is the one in force at that moment.
    SYSTEMTIME utc{};
    GetSystemTime(&utc);
    SYSTEMTIME local = utc;
    SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local);
    constexpr LONGLONG kTicksPerMinute = 60LL * 10'000'000;
    return LocalTime{local.wYear,
                     local.wMonth,
                     local.wDay,
                     local.wHour,
                     local.wMinute,
                     local.wSecond,
                     static_cast<int>((Ticks(local) - Ticks(utc)) / kTicksPerMinute)};
}

}  // namespace velmo::schedule

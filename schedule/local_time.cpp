#include "schedule/local_time.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace velmo::schedule {
namespace {

// The digits of text[from, from + count); -1 when one is no digit.
int Number(std::string_view text, std::size_t from, std::size_t count) {
    int number = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return -1;
        }
        number = number * 10 + (text[i] - '0');
    }
    return number;
}

}  // namespace

int WeekdayOf(const LocalTime& time) {
    const std::chrono::year_month_day date{std::chrono::year{time.year},
                                           std::chrono::month{static_cast<unsigned>(time.month)},
                                           std::chrono::day{static_cast<unsigned>(time.day)}};
    return static_cast<int>(std::chrono::weekday{std::chrono::sys_days{date}}.iso_encoding()) - 1;
}

std::string IsoLocalTime(const LocalTime& time) {
    const int offset = std::abs(time.utc_offset_minutes);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", time.year, time.month, time.day,
                  time.hour, time.minute, time.second, time.utc_offset_minutes < 0 ? '-' : '+', offset / 60,
                  offset % 60);
    return text;
}

std::optional<LocalTime> ParseIsoLocalTime(std::string_view text) {
    // 2027-01-04T18:30:05+01:00
    if (text.size() != 25 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || (text[19] != '+' && text[19] != '-') || text[22] != ':') {
        return std::nullopt;
    }
    LocalTime time;
    time.year = Number(text, 0, 4);
    time.month = Number(text, 5, 2);
    time.day = Number(text, 8, 2);
    time.hour = Number(text, 11, 2);
    time.minute = Number(text, 14, 2);
    time.second = Number(text, 17, 2);
    const int offset_hours = Number(text, 20, 2);
    const int offset_minutes = Number(text, 23, 2);
    if (time.year < 0 || time.month < 0 || time.day < 0 || time.hour < 0 || time.hour > 23 || time.minute < 0 ||
        time.minute > 59 || time.second < 0 || time.second > 59 || offset_hours < 0 || offset_hours > 14 ||
        offset_minutes < 0 || offset_minutes > 59) {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year{time.year},
                                           std::chrono::month{static_cast<unsigned>(time.month)},
                                           std::chrono::day{static_cast<unsigned>(time.day)}};
    if (!date.ok()) {
        return std::nullopt;
    }
    time.utc_offset_minutes = (text[19] == '-' ? -1 : 1) * (offset_hours * 60 + offset_minutes);
    return time;
}

}  // namespace velmo::schedule

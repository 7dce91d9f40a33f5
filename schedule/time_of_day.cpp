#include "schedule/time_of_day.h"

#include <cstdio>

namespace velmo::schedule {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<TimeOfDay> ParseTimeOfDay(std::string_view text) {
    if (text.size() != 4 && text.size() != 5) {
        return std::nullopt;
    }
    const std::size_t colon = text.size() - 3;
    if (text[colon] != ':') {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i != colon && !IsDigit(text[i])) {
            return std::nullopt;
        }
    }
    int hour = 0;
    for (std::size_t i = 0; i < colon; ++i) {
        hour = hour * 10 + (text[i] - '0');
    }
    const int minute = (text[colon + 1] - '0') * 10 + (text[colon + 2] - '0');
    if (hour > 23 || minute > 59) {
        return std::nullopt;
    }
    return TimeOfDay{hour, minute};
}

std::string TimeOfDayText(TimeOfDay time) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", time.hour, time.minute);
    return text;
}

}  // namespace velmo::schedule

#include "schedule/schedule_record.h"

#include <algorithm>
#include <vector>

namespace velmo::schedule {
namespace {

constexpr std::string_view kLogon = "logon";

// Split at single spaces; an empty word means a doubled or outer space.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    for (std::size_t space = text.find(' '); space != std::string_view::npos; space = text.find(' ', start)) {
        words.push_back(text.substr(start, space - start));
        start = space + 1;
    }
    words.push_back(text.substr(start));
    return words;
}

int DayIndex(std::string_view word) {
    const auto found = std::find(kDayNames.begin(), kDayNames.end(), word);
    return found == kDayNames.end() ? -1 : static_cast<int>(found - kDayNames.begin());
}

}  // namespace

bool ChoosesADay(const Schedule& schedule) {
    return std::find(schedule.days.begin(), schedule.days.end(), true) != schedule.days.end();
}

bool EverStarts(const Schedule& schedule) { return schedule.at_logon || ChoosesADay(schedule); }

std::string ScheduleRecord(const Schedule& schedule) {
    std::string record;
    for (std::size_t day = 0; day < kDayNames.size(); ++day) {
        if (schedule.days[day]) {
            record += kDayNames[day];
            record += ' ';
        }
    }
    record += TimeOfDayText(schedule.time);
    if (schedule.at_logon) {
        record += ' ';
        record += kLogon;
    }
    return record;
}

std::optional<Schedule> ParseScheduleRecord(std::string_view text) {
    const std::vector<std::string_view> words = Words(text);
    Schedule schedule;
    std::size_t word = 0;
    int previous_day = -1;
    for (; word < words.size(); ++word) {
        const int day = DayIndex(words[word]);
        if (day < 0) {
            break;
        }
        if (day <= previous_day) {
            return std::nullopt;
        }
        schedule.days[static_cast<std::size_t>(day)] = true;
        previous_day = day;
    }
    if (word == words.size()) {
        return std::nullopt;
    }
    const std::optional<TimeOfDay> time = ParseTimeOfDay(words[word++]);
    if (!time) {
        return std::nullopt;
    }
    schedule.time = *time;
    if (word < words.size() && words[word] == kLogon) {
        schedule.at_logon = true;
        ++word;
    }
    if (word != words.size() || !EverStarts(schedule)) {
        return std::nullopt;
    }
    return schedule;
}

}  // namespace velmo::schedule

#include "schedule/update_history.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <optional>

#include "schedule/schedule_record.h"
#include "schedule/time_of_day.h"
#include "schedule/whole_file.h"

namespace velmo::schedule {
namespace {

constexpr std::string_view kScheduled = "scheduled";
constexpr std::string_view kByHand = "by hand";
constexpr std::string_view kGadgets = "gadgets";
constexpr std::string_view kSignup = "signup";

constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }

// A run of line breaks, tabs and the spaces around them becomes one space,
// or nothing at either end, so that a message keeps to its line and field.
std::string OneLine(std::string_view message) {
    std::string line;
    std::size_t at = 0;
    while (at < message.size()) {
        std::size_t end = at;
        bool broken = false;
        while (end < message.size() && (message[end] == ' ' || IsControl(message[end]))) {
            broken = broken || IsControl(message[end]);
            ++end;
        }
        if (end == at) {
            line += message[at++];
            continue;
        }
        if (!broken) {
            line += message.substr(at, end - at);
        } else if (at > 0 && end < message.size()) {
            line += ' ';
        }
        at = end;
    }
    return line;
}

std::optional<HistoryEntry> ReadLine(std::string_view line) {
    std::array<std::string_view, 4> fields;
    for (std::size_t field = 0; field < 3; ++field) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) {
            return std::nullopt;
        }
        fields[field] = line.substr(0, tab);
        line.remove_prefix(tab + 1);
    }
    fields[3] = line;
    HistoryEntry entry;
    const std::optional<LocalTime> started = ParseIsoLocalTime(fields[0]);
    if (!started || fields[3].empty() || std::any_of(fields[3].begin(), fields[3].end(), IsControl)) {
        return std::nullopt;
    }
    entry.started = *started;
    if (fields[1] == kScheduled) {
        entry.start = RunStart::kScheduled;
    } else if (fields[1] == kByHand) {
        entry.start = RunStart::kByHand;
    } else {
        return std::nullopt;
    }
    if (fields[2] == kGadgets) {
        entry.job = RunJob::kGadgets;
    } else if (fields[2] == kSignup) {
        entry.job = RunJob::kSignup;
    } else {
        return std::nullopt;
    }
    entry.message = fields[3];
    return entry;
}

std::string WrittenLine(const HistoryEntry& entry) {
    std::string line = IsoLocalTime(entry.started);
    line += '\t';
    line += entry.start == RunStart::kScheduled ? kScheduled : kByHand;
    line += '\t';
    line += entry.job == RunJob::kGadgets ? kGadgets : kSignup;
    line += '\t';
    line += OneLine(entry.message);
    line += '\n';
    return line;
}

}  // namespace

std::vector<HistoryEntry> ReadHistory(const std::filesystem::path& file) {
    std::vector<HistoryEntry> entries;
    std::ifstream in(file, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (std::optional<HistoryEntry> entry = ReadLine(line)) {
            entries.push_back(std::move(*entry));
        }
    }
    return entries;
}

bool AppendHistory(const std::filesystem::path& file, const HistoryEntry& entry) {
    std::vector<HistoryEntry> entries = ReadHistory(file);
    entries.push_back(entry);
    const std::size_t dropped = entries.size() > kHistoryLines ? entries.size() - kHistoryLines : 0;
    std::string text;
    for (std::size_t i = dropped; i < entries.size(); ++i) {
        text += WrittenLine(entries[i]);
    }
    return WriteWholeFile(file, text);
}

std::string HistoryLine(const HistoryEntry& entry) {
    const LocalTime& at = entry.started;
    return std::string(kDayNames[static_cast<std::size_t>(WeekdayOf(at))]) + " " + std::to_string(at.day) + " " +
           std::string(kMonths[static_cast<std::size_t>(at.month - 1)]) + " " +
           TimeOfDayText(TimeOfDay{at.hour, at.minute}) +
           (entry.start == RunStart::kScheduled ? ", on its own: " : ", by hand: ") + entry.message;
}

std::vector<std::string> RecentHistoryLines(const std::vector<HistoryEntry>& entries) {
    std::vector<std::string> lines;
    for (auto entry = entries.rbegin(); entry != entries.rend() && lines.size() < kRecentLines; ++entry) {
        lines.push_back(HistoryLine(*entry));
    }
    return lines;
}

}  // namespace velmo::schedule

#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "schedule/local_time.h"

// The history of the jobs the program ran: a UTF-8 text file, one line per
// run, newest last, each line four fields separated by tabs: the local start
// time (IsoLocalTime), "scheduled" or "by hand", "gadgets" or "signup", and
// the message the player was shown. It holds only the program's own fixed
// messages, never what was typed or read from a page.
namespace velmo::schedule {

enum class RunStart { kScheduled, kByHand };
enum class RunJob { kGadgets, kSignup };

struct HistoryEntry {
    LocalTime started;
    RunStart start = RunStart::kByHand;
    RunJob job = RunJob::kGadgets;
    std::string message;
    bool operator==(const HistoryEntry&) const = default;
};

inline constexpr std::size_t kHistoryLines = 100;
inline constexpr std::size_t kRecentLines = 5;

// The entries in the file's order; a line that does not read is skipped, and
// a file that is missing or cannot be read gives none.
std::vector<HistoryEntry> ReadHistory(const std::filesystem::path& file);

// Adds the entry after those that read and keeps the newest kHistoryLines.
// The folder is made when missing; the file is replaced whole, through a
// temporary file beside it, or left as it was, and then the answer is false.
// A tab or line break in the message becomes a space.
bool AppendHistory(const std::filesystem::path& file, const HistoryEntry& entry);

// One entry as the player reads it: "Sat 4 Jan 18:30, on its own: Gadgets
// update completed." or "..., by hand: ...".
std::string HistoryLine(const HistoryEntry& entry);

// The newest kRecentLines entries as HistoryLine, newest first.
std::vector<std::string> RecentHistoryLines(const std::vector<HistoryEntry>& entries);

}  // namespace velmo::schedule

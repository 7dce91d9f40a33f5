#include "schedule/update_history.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/schedule/scratch_history.h"

namespace velmo::schedule {
namespace {

constexpr char kCompleted[] = "Gadgets update completed.";
constexpr char kSkipped[] = "Skipped: another update was running.";

// The n-th run, n minutes after ten on a Monday.
HistoryEntry Entry(int n, RunStart start = RunStart::kScheduled, std::string message = kCompleted) {
    return HistoryEntry{LocalTime{2027, 1, 4, 10 + n / 60, n % 60, 5, 60}, start, RunJob::kGadgets, std::move(message)};
}

// The file's lines for the runs Entry(first) to Entry(last).
std::string Lines(int first, int last) {
    std::string lines;
    for (int n = first; n <= last; ++n) {
        char started[48];
        std::snprintf(started, sizeof started, "2027-01-04T%02d:%02d:05+01:00", 10 + n / 60, n % 60);
        lines += std::string(started) + "\tscheduled\tgadgets\t" + kCompleted + "\n";
    }
    return lines;
}

class UpdateHistoryTest : public testing::Test {
protected:
    test::ScratchHistory scratch_;
};

TEST_F(UpdateHistoryTest, KeepsEachRunAsOneLineOfFourFieldsNewestLast) {
    ASSERT_TRUE(AppendHistory(scratch_.file(), Entry(30)));
    ASSERT_TRUE(AppendHistory(scratch_.file(),
                              HistoryEntry{LocalTime{2027, 1, 5, 9, 0, 0, -300}, RunStart::kByHand, RunJob::kSignup,
                                           "You have already created and activated your account."}));
    EXPECT_EQ(scratch_.Bytes(),
              "2027-01-04T10:30:05+01:00\tscheduled\tgadgets\tGadgets update completed.\n"
              "2027-01-05T09:00:00-05:00\tby hand\tsignup\tYou have already created and activated your account.\n");
    EXPECT_EQ(ReadHistory(scratch_.file()),
              (std::vector<HistoryEntry>{
                  Entry(30), HistoryEntry{LocalTime{2027, 1, 5, 9, 0, 0, -300}, RunStart::kByHand, RunJob::kSignup,
                                          "You have already created and activated your account."}}));
}

TEST_F(UpdateHistoryTest, AHundredAndFirstRunDropsTheOldest) {
    scratch_.Write(Lines(1, 100));
    ASSERT_EQ(ReadHistory(scratch_.file()).size(), kHistoryLines);
    ASSERT_TRUE(AppendHistory(scratch_.file(), Entry(101, RunStart::kScheduled, kSkipped)));
    const std::vector<HistoryEntry> kept = ReadHistory(scratch_.file());
    ASSERT_EQ(kept.size(), kHistoryLines);
    EXPECT_EQ(kept.front(), Entry(2));
    EXPECT_EQ(kept.back(), Entry(101, RunStart::kScheduled, kSkipped));
}

TEST_F(UpdateHistoryTest, ADamagedLineIsSkippedAndDroppedAtTheNextWrite) {
    const std::string damaged[] = {
        "2027-01-04T18:30:05+01:00\tscheduled\tgadgets",
        "2027-01-04T18:30:05+01:00\tscheduled\tgadgets\tGadgets update\tcompleted.",
        "2027-01-04T18:30:05+01:00\tscheduled\tgadgets\t",
        "2027-01-04 18:30:05\tscheduled\tgadgets\tGadgets update completed.",
        "2027-02-30T18:30:05+01:00\tscheduled\tgadgets\tGadgets update completed.",
        "2027-01-04T18:30:05+01:00\tScheduled\tgadgets\tGadgets update completed.",
        "2027-01-04T18:30:05+01:00\ton its own\tgadgets\tGadgets update completed.",
        "2027-01-04T18:30:05+01:00\tscheduled\tgadget\tGadgets update completed.",
        "2027-01-04T18:30:05+01:00 scheduled gadgets Gadgets update completed.",
        "",
        "\x01\x02\xff",
    };
    std::string file = Lines(1, 1);
    for (const std::string& line : damaged) {
        file += line + "\n";
    }
    // A line written on Windows by hand ends in CR LF, and still reads.
    file += "2027-01-04T10:02:05+01:00\tscheduled\tgadgets\tGadgets update completed.\r\n";
    scratch_.Write(file);
    EXPECT_EQ(ReadHistory(scratch_.file()), (std::vector<HistoryEntry>{Entry(1), Entry(2)}));

    ASSERT_TRUE(AppendHistory(scratch_.file(), Entry(3)));
    EXPECT_EQ(scratch_.Bytes(), Lines(1, 3));
}

TEST_F(UpdateHistoryTest, AMessageKeepsToItsLineAndField) {
    const std::pair<const char*, const char*> cases[] = {
        {"Google Chrome is required.\n \nPlease download and install the latest version of Google Chrome.",
         "Google Chrome is required. Please download and install the latest version of Google Chrome."},
        {"one\ttwo\r\nthree", "one two three"},
        {"\nkept  as  it  is\n", "kept  as  it  is"},
    };
    for (const auto& [message, kept] : cases) {
        ASSERT_TRUE(AppendHistory(scratch_.file(), Entry(30, RunStart::kByHand, message)));
        EXPECT_EQ(ReadHistory(scratch_.file()).back().message, kept);
    }
    EXPECT_EQ(ReadHistory(scratch_.file()).size(), 3u);
}

TEST_F(UpdateHistoryTest, AMissingFolderIsMade) {
    const std::filesystem::path file = scratch_.folder() / "VelmoAnalyzer" / "update-history.txt";
    ASSERT_TRUE(AppendHistory(file, Entry(30)));
    EXPECT_EQ(ReadHistory(file), std::vector<HistoryEntry>{Entry(30)});
}

TEST_F(UpdateHistoryTest, AFolderThatCannotBeMadeIsAFailureAndLeavesNothing) {
    scratch_.Write(Lines(1, 1));
    const std::filesystem::path under_a_file = scratch_.file() / "update-history.txt";
    EXPECT_FALSE(AppendHistory(under_a_file, Entry(30)));
    EXPECT_EQ(scratch_.Bytes(), Lines(1, 1));
}

TEST(HistoryLineTest, SaysWhenAndHowEachJobStarted) {
    const std::pair<HistoryEntry, const char*> cases[] = {
        {HistoryEntry{LocalTime{2025, 1, 4, 18, 30, 5, 60}, RunStart::kScheduled, RunJob::kGadgets, kCompleted},
         "Sat 4 Jan 18:30, on its own: Gadgets update completed."},
        {HistoryEntry{LocalTime{2027, 12, 1, 7, 5, 0, 0}, RunStart::kByHand, RunJob::kGadgets,
                      "ERROR: Unable to complete the login process."},
         "Wed 1 Dec 07:05, by hand: ERROR: Unable to complete the login process."},
        {HistoryEntry{LocalTime{2027, 1, 3, 0, 0, 0, 0}, RunStart::kScheduled, RunJob::kGadgets, kSkipped},
         "Sun 3 Jan 00:00, on its own: Skipped: another update was running."},
    };
    for (const auto& [entry, line] : cases) {
        EXPECT_EQ(HistoryLine(entry), line);
    }
}

TEST(HistoryLineTest, TheRecentOnesAreTheFiveNewestNewestFirst) {
    std::vector<HistoryEntry> entries;
    for (int minute = 1; minute <= 7; ++minute) {
        entries.push_back(Entry(minute));
    }
    EXPECT_EQ(RecentHistoryLines(entries),
              (std::vector<std::string>{"Mon 4 Jan 10:07, on its own: Gadgets update completed.",
                                        "Mon 4 Jan 10:06, on its own: Gadgets update completed.",
                                        "Mon 4 Jan 10:05, on its own: Gadgets update completed.",
                                        "Mon 4 Jan 10:04, on its own: Gadgets update completed.",
                                        "Mon 4 Jan 10:03, on its own: Gadgets update completed."}));
    EXPECT_EQ(RecentHistoryLines({Entry(1)}), std::vector<std::string>{HistoryLine(Entry(1))});
}

}  // namespace
}  // namespace velmo::schedule

#include <windows.h>

#include <gtest/gtest.h>

#include "schedule/update_history.h"
#include "tests/schedule/scratch_history.h"

namespace velmo::schedule {
namespace {

TEST(UpdateHistoryWin32Test, AReadOnlyFileIsAFailureAndStaysWhole) {
    const test::ScratchHistory scratch;
    const std::string before = "2027-01-04T10:30:05+01:00\tscheduled\tgadgets\tGadgets update completed.\n";
    scratch.Write(before);
    ASSERT_TRUE(SetFileAttributesW(scratch.file().c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(AppendHistory(scratch.file(), HistoryEntry{LocalTime{2027, 1, 5}, RunStart::kByHand, RunJob::kGadgets,
                                                            "Gadgets update completed."}));
    EXPECT_EQ(scratch.Bytes(), before);
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.folder()), {}), 1);
    SetFileAttributesW(scratch.file().c_str(), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace
}  // namespace velmo::schedule

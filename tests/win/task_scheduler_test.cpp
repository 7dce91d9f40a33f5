#include "win/task_scheduler.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "schedule/task_xml.h"
#include "win/handles.h"
#include "win/user_sid.h"
#include "win/wide_text.h"

namespace velmo::win {
namespace {

// A folder of the tests' own: the installer's tests use the program's.
constexpr wchar_t kFolder[] = L"\\VelmoAnalyzer tests";

// Task Scheduler keeps each folder's tasks in a folder of its store.
std::filesystem::path StoreFolder() {
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    return std::filesystem::path(system) / L"Tasks" / L"VelmoAnalyzer tests";
}

class TaskSchedulerTest : public testing::Test {
protected:
    TaskSchedulerTest() : sid_(CurrentUserSid()), name_(WideFromUtf8(schedule::TaskName(Utf8FromWide(sid_)))) {}
    ~TaskSchedulerTest() override {
        DeleteTaskAndEmptyFolder(kFolder, L"Gadgets update S-1-5-21-1-2-3-1001");
        DeleteTaskAndEmptyFolder(kFolder, name_);
    }

    std::wstring Xml(const schedule::Schedule& schedule) const {
        const schedule::TaskOwner owner{Utf8FromWide(sid_), Utf8FromWide(program_)};
        return WideFromUtf8(schedule::TaskXml(schedule, owner, schedule::LocalTime{2027, 1, 4, 9, 0, 0, 60}));
    }

    ComApartment apartment_;
    std::wstring sid_;
    std::wstring name_;
    std::wstring program_ = L"C:\\Users\\Zo\u00eb Br\u00f6nt\u00eb\\Programs\\Velmo & Co\\VelmoAnalyzer.exe";
};

TEST_F(TaskSchedulerTest, ATaskIsRegisteredFoundReplacedAndDeletedWithItsFolder) {
    ASSERT_FALSE(sid_.empty());
    const TaskSchedulerAnswer registered =
        RegisterTaskXml(kFolder, name_, Xml({{true, false, false, true}, {18, 30}, true}));
    ASSERT_TRUE(registered.Succeeded()) << std::hex << registered.result << " " << Utf8FromWide(registered.reason);

    const FoundTask found = FindTask(kFolder, name_);
    EXPECT_TRUE(found.answer.Succeeded());
    EXPECT_TRUE(found.exists);
    // Wine keeps no actions; Windows gives the path back.
    if (found.program) {
        EXPECT_EQ(*found.program, program_);
    }

    EXPECT_TRUE(RegisterTaskXml(kFolder, name_, Xml({{}, {7, 5}, true})).Succeeded());
    EXPECT_TRUE(FindTask(kFolder, name_).exists);

    EXPECT_TRUE(DeleteTaskAndEmptyFolder(kFolder, name_).Succeeded());
    const FoundTask gone = FindTask(kFolder, name_);
    EXPECT_TRUE(gone.answer.Succeeded());
    EXPECT_FALSE(gone.exists);
    EXPECT_FALSE(std::filesystem::exists(StoreFolder()));
}

TEST_F(TaskSchedulerTest, AnotherUsersTaskKeepsTheFolder) {
    const std::wstring other = L"Gadgets update S-1-5-21-1-2-3-1001";
    ASSERT_TRUE(RegisterTaskXml(kFolder, other, Xml({{true}, {18, 30}})).Succeeded());
    ASSERT_TRUE(RegisterTaskXml(kFolder, name_, Xml({{true}, {18, 30}})).Succeeded());

    EXPECT_TRUE(DeleteTaskAndEmptyFolder(kFolder, name_).Succeeded());
    EXPECT_FALSE(FindTask(kFolder, name_).exists);
    EXPECT_TRUE(FindTask(kFolder, other).exists);
    EXPECT_TRUE(std::filesystem::exists(StoreFolder()));
}

TEST_F(TaskSchedulerTest, ARefusedTaskGivesTheReasonAndLeavesNothing) {
    const TaskSchedulerAnswer refused = RegisterTaskXml(kFolder, name_, L"<Task><Actions>");
    EXPECT_FALSE(refused.Succeeded());
    EXPECT_FALSE(refused.reason.empty());
    EXPECT_FALSE(FindTask(kFolder, name_).exists);
    EXPECT_FALSE(std::filesystem::exists(StoreFolder()));
}

TEST_F(TaskSchedulerTest, WhatIsAlreadyGoneIsNoFailure) {
    const FoundTask missing = FindTask(kFolder, name_);
    EXPECT_TRUE(missing.answer.Succeeded());
    EXPECT_FALSE(missing.exists);
    EXPECT_TRUE(DeleteTaskAndEmptyFolder(kFolder, name_).Succeeded());
}

}  // namespace
}  // namespace velmo::win

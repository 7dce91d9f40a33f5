#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/credentials.h"
#include "app/cue_edit.h"
#include "app/message_box.h"
#include "app/schedule_window.h"
#include "app/update_schedule.h"
#include "schedule/task_xml.h"
#include "schedule/update_history.h"
#include "tests/app/main_window_fixture.h"
#include "tests/app/screen.h"
#include "tests/app/screen_reader.h"
#include "tests/driver/scratch_folder.h"
#include "win/program_file.h"
#include "win/registry.h"
#include "win/task_scheduler.h"
#include "win/user_sid.h"
#include "win/wide_text.h"

namespace velmo::test {
namespace {

using namespace app;

constexpr wchar_t kChooseWhen[] = L"Choose at least one day, or \"Also when I sign in to Windows\".";
constexpr wchar_t kTypeTheTime[] = L"Type the time as hours and minutes, for example 18:30.";
constexpr wchar_t kSignInFirst[] = L"Type your user name and password first: the update on its own signs in with them.";
constexpr wchar_t kTaskMissing[] = L"The update on its own was removed from Task Scheduler. Save to set it again.";

std::wstring TaskFolder() { return win::WideFromUtf8(schedule::TaskFolder()); }
std::wstring TaskName() { return win::WideFromUtf8(schedule::TaskName(win::Utf8FromWide(win::CurrentUserSid()))); }

bool TaskExists() { return win::FindTask(TaskFolder(), TaskName()).exists; }

std::optional<std::wstring> StoredRecord() {
    return win::ReadRegistryText(HKEY_CURRENT_USER, kCredentialsKey, kScheduleValue);
}

void StoreRecord(const std::wstring& record) {
    const win::RegistryKey key = win::OpenOrCreateKey(kCredentialsKey);
    RegSetValueExW(key.Get(), kScheduleValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(record.c_str()),
                   static_cast<DWORD>((record.size() + 1) * sizeof(wchar_t)));
}

int DayId(int day) { return kFirstDayId + day; }

bool Checked(HWND schedule, int id) { return SendDlgItemMessageW(schedule, id, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// The days Monday to Sunday as the window shows them, "MT" style: a letter
// for a checked day, "-" for another.
std::wstring ShownDays(HWND schedule) {
    std::wstring days;
    for (int day = 0; day < 7; ++day) {
        days += Checked(schedule, DayId(day)) ? L"MTWTFSS"[day] : L'-';
    }
    return days;
}

// The field's text from the edit inside it, which answers any thread.
std::wstring ShownTime(HWND schedule) {
    std::array<wchar_t, 16> text{};
    GetDlgItemTextW(GetDlgItem(schedule, kTimeId), kInnerEditId, text.data(), static_cast<int>(text.size()));
    return text.data();
}

struct Choice {
    // "MT" style, as ShownDays.
    std::wstring days;
    std::wstring time;
    bool at_logon;
};

void Choose(HWND schedule, const Choice& choice) {
    for (int day = 0; day < 7; ++day) {
        SendDlgItemMessageW(schedule, DayId(day), BM_SETCHECK, choice.days[day] != L'-' ? BST_CHECKED : BST_UNCHECKED,
                            0);
    }
    SendDlgItemMessageW(schedule, kAtLogonId, BM_SETCHECK, choice.at_logon ? BST_CHECKED : BST_UNCHECKED, 0);
    SetDlgItemTextW(schedule, kTimeId, choice.time.c_str());
}

// Presses one of the window's buttons from the helper thread: the message
// it puts up, read and closed, or nothing when it closes at once.
std::wstring Press(HWND schedule, int id) {
    PostMessageW(schedule, WM_COMMAND, MAKEWPARAM(id, 0), reinterpret_cast<LPARAM>(GetDlgItem(schedule, id)));
    HWND message = nullptr;
    WaitUntil([&] {
        message = FindWindowW(kMessageBoxClass, nullptr);
        return !IsWindow(schedule) || (message != nullptr && IsWindowVisible(message));
    });
    if (message == nullptr) {
        return {};
    }
    // The window breaks a long message at a space.
    std::wstring text = TextOf(message);
    std::replace(text.begin(), text.end(), L'\n', L' ');
    PostMessageW(message, WM_COMMAND, MAKEWPARAM(kOkId, 0), 0);
    WaitUntil([&] { return !IsWindow(message); });
    return text;
}

// The main window with the real Task Scheduler of the prefix, a history
// file of the test's own and the account typed in.
class ScheduleWindowTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        win::DeleteTaskAndEmptyFolder(TaskFolder(), TaskName());
        services_.history = history_.Path() / "update-history.txt";
        // A run cut short may have left a folder of the same name.
        std::filesystem::remove(services_.history);
    }
    void TearDown() override {
        win::DeleteTaskAndEmptyFolder(TaskFolder(), TaskName());
        MainWindowTest::TearDown();
    }

    void OpenWithAccount() {
        Open();
        SetField(kUserNameId, L"player.one");
        SetField(kPasswordId, L"pa55word");
    }

    // Presses the clock and runs `with` on a helper thread once the schedule
    // window shows; returns when the window has gone (Cancel closes it).
    void WithScheduleWindow(const std::function<void(HWND schedule)>& with) {
        std::thread helper([&] {
            HWND schedule = WaitForWindow(kScheduleWindowClass);
            if (schedule == nullptr) {
                return;
            }
            with(schedule);
            if (IsWindow(schedule)) {
                PostMessageW(schedule, WM_COMMAND, MAKEWPARAM(kCancelScheduleId, 0), 0);
            }
        });
        SendMessageW(window_, WM_COMMAND, MAKEWPARAM(kScheduleButtonId, 0),
                     reinterpret_cast<LPARAM>(Control(kScheduleButtonId)));
        helper.join();
    }

    ScratchFolder history_{L"velmo-schedule-history"};
};

struct Named {
    int id;
    long role;
    std::wstring name;
};

TEST_F(ScheduleWindowTest, AScreenReaderHearsEachControlNamedWithItsRoleAndItsDefaultActionChecksADay) {
    OpenWithAccount();
    std::vector<Named> expected{{0, ROLE_SYSTEM_DIALOG, L"Update on its own"}};
    for (const auto& [day, name] : {std::pair(0, L"Monday"), std::pair(3, L"Thursday"), std::pair(6, L"Sunday")}) {
        expected.push_back({DayId(day), ROLE_SYSTEM_CHECKBUTTON, name});
    }
    expected.push_back({kTimeId, ROLE_SYSTEM_TEXT, FieldName(L"Time, for example 18:30")});
    expected.push_back({kAtLogonId, ROLE_SYSTEM_CHECKBUTTON, L"Also when I sign in to Windows"});
    expected.push_back({kSaveScheduleId, ROLE_SYSTEM_PUSHBUTTON, L"Save"});
    expected.push_back({kTurnOffScheduleId, ROLE_SYSTEM_PUSHBUTTON, L"Turn off"});
    expected.push_back({kCancelScheduleId, ROLE_SYSTEM_PUSHBUTTON, L"Cancel"});
    expected.push_back({kRecentHeadingId, ROLE_SYSTEM_STATICTEXT, L"Recent updates"});
    std::vector<std::optional<Spoken>> heard;
    std::optional<Spoken> monday_after_press;
    WithScheduleWindow([&](HWND schedule) {
        ScreenReader reader;
        for (const Named& named : expected) {
            heard.push_back(reader.Read(named.id == 0 ? schedule : GetDlgItem(schedule, named.id)));
        }
        reader.Press(GetDlgItem(schedule, DayId(0)));
        WaitUntil([&] { return Checked(schedule, DayId(0)); }, milliseconds(1000));
        monday_after_press = reader.Read(GetDlgItem(schedule, DayId(0)));
    });
    ASSERT_EQ(heard.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].id);
        ASSERT_TRUE(heard[i]);
        EXPECT_EQ(heard[i]->role, expected[i].role);
        EXPECT_TRUE(heard[i]->name == expected[i].name);
    }
    ASSERT_TRUE(monday_after_press);
    EXPECT_TRUE(monday_after_press->Has(STATE_SYSTEM_CHECKED)) << "the default action checked it";
}

struct SaveCase {
    const char* name;
    Choice choice;
    const wchar_t* record;
    // As the window shows it again.
    std::wstring time_shown;
};

TEST_F(ScheduleWindowTest, ASavedScheduleIsRegisteredRecordedAndShownAgain) {
    const SaveCase cases[] = {
        {"days, a time and the sign-in", {L"M--T---", L"18:30", true}, L"Mon Thu 18:30 logon", L"18:30"},
        {"one day, a short hour", {L"------S", L"7:05", false}, L"Sun 07:05", L"07:05"},
        {"the sign-in alone, no time", {L"-------", L"", true}, L"00:00 logon", L""},
    };
    OpenWithAccount();
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring said;
        WithScheduleWindow([&](HWND schedule) {
            Choose(schedule, c.choice);
            said = Press(schedule, kSaveScheduleId);
        });
        EXPECT_TRUE(said.empty()) << "no message: " << win::Utf8FromWide(said);
        EXPECT_TRUE(StoredRecord() == c.record);
        EXPECT_TRUE(TaskExists());
        std::wstring days;
        std::wstring time;
        bool at_logon = false;
        std::wstring notice;
        WithScheduleWindow([&](HWND schedule) {
            days = ShownDays(schedule);
            time = ShownTime(schedule);
            at_logon = Checked(schedule, kAtLogonId);
            notice = TextOf(GetDlgItem(schedule, kScheduleNoticeId));
        });
        EXPECT_TRUE(days == c.choice.days);
        EXPECT_TRUE(time == c.time_shown);
        EXPECT_EQ(at_logon, c.choice.at_logon);
        EXPECT_TRUE(notice.empty());
    }
    EXPECT_TRUE(LoadCredentials().user_name == L"player.one") << "Save remembers the typed sign-in";
}

struct BadCase {
    const char* name;
    Choice choice;
    const wchar_t* message;
};

TEST_F(ScheduleWindowTest, ANeverStartingScheduleOrATimeThatDoesNotReadIsRefusedAloudAndChangesNothing) {
    const BadCase cases[] = {
        {"no day and no sign-in", {L"-------", L"18:30", false}, kChooseWhen},
        {"25:00", {L"M------", L"25:00", false}, kTypeTheTime},
        {"7.30", {L"M------", L"7.30", true}, kTypeTheTime},
        {"a day without a time", {L"M------", L"", false}, kTypeTheTime},
    };
    OpenWithAccount();
    StoreRecord(L"Sat 10:00");
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring said;
        bool stayed_open = false;
        WithScheduleWindow([&](HWND schedule) {
            Choose(schedule, c.choice);
            said = Press(schedule, kSaveScheduleId);
            stayed_open = IsWindow(schedule) != FALSE;
        });
        EXPECT_TRUE(said == c.message);
        EXPECT_TRUE(stayed_open);
        EXPECT_TRUE(StoredRecord() == L"Sat 10:00");
        EXPECT_FALSE(TaskExists());
    }
    EXPECT_TRUE(LoadCredentials().user_name.empty()) << "nothing was remembered";
}

TEST_F(ScheduleWindowTest, SaveWithAnEmptyFieldAsksForTheSignInAndChangesNothing) {
    for (const auto& [user_name, password] : {std::pair(L"", L"pa55word"), std::pair(L"player.one", L"")}) {
        Open();
        SetField(kUserNameId, user_name);
        SetField(kPasswordId, password);
        std::wstring said;
        WithScheduleWindow([&](HWND schedule) {
            Choose(schedule, {L"M------", L"18:30", false});
            said = Press(schedule, kSaveScheduleId);
        });
        EXPECT_TRUE(said == kSignInFirst);
        EXPECT_FALSE(StoredRecord());
        EXPECT_FALSE(TaskExists());
        EXPECT_TRUE(LoadCredentials().user_name.empty());
        DestroyWindow(window_);
        PumpFor(milliseconds(20));
    }
}

TEST_F(ScheduleWindowTest, TurnOffRemovesTheTaskAndTheRecord) {
    OpenWithAccount();
    WithScheduleWindow([&](HWND schedule) {
        Choose(schedule, {L"--W----", L"20:00", false});
        Press(schedule, kSaveScheduleId);
    });
    ASSERT_TRUE(TaskExists());
    std::wstring said;
    WithScheduleWindow([&](HWND schedule) { said = Press(schedule, kTurnOffScheduleId); });
    EXPECT_TRUE(said.empty());
    EXPECT_FALSE(StoredRecord());
    EXPECT_FALSE(TaskExists());
}

TEST_F(ScheduleWindowTest, ARecordWhoseTaskIsGoneIsShownWithWhatToDo) {
    OpenWithAccount();
    StoreRecord(L"Tue Fri 19:45");
    std::wstring days;
    std::wstring notice;
    WithScheduleWindow([&](HWND schedule) {
        days = ShownDays(schedule);
        notice = TextOf(GetDlgItem(schedule, kScheduleNoticeId));
    });
    EXPECT_TRUE(days == L"-T--F--") << "the schedule as the record has it";
    EXPECT_TRUE(notice == kTaskMissing);
}

TEST_F(ScheduleWindowTest, ARecordThatDoesNotReadIsShownAsOff) {
    OpenWithAccount();
    StoreRecord(L"Thu Mon 18:30");
    std::wstring days;
    std::wstring time;
    std::wstring notice;
    WithScheduleWindow([&](HWND schedule) {
        days = ShownDays(schedule);
        time = ShownTime(schedule);
        notice = TextOf(GetDlgItem(schedule, kScheduleNoticeId));
    });
    EXPECT_TRUE(days == L"-------");
    EXPECT_TRUE(time.empty());
    EXPECT_TRUE(notice.empty());
}

// Task Scheduler under Wine refuses nothing and keeps no action, so these
// stand in for a policy's refusal and a task left by a copy elsewhere.
TEST_F(ScheduleWindowTest, ATaskSchedulerRefusalIsToldWithItsReasonAndLeavesTheRecordAsItWas) {
    const win::TaskSchedulerAnswer refused{E_ACCESSDENIED, L"Access is denied."};
    services_.tasks.register_task = [refused](std::wstring_view, std::wstring_view, std::wstring_view) {
        return refused;
    };
    services_.tasks.delete_task = [refused](std::wstring_view, std::wstring_view) { return refused; };
    OpenWithAccount();
    StoreRecord(L"Sat 10:00");
    std::wstring saving;
    std::wstring turning_off;
    WithScheduleWindow([&](HWND schedule) {
        Choose(schedule, {L"M------", L"18:30", false});
        saving = Press(schedule, kSaveScheduleId);
        turning_off = Press(schedule, kTurnOffScheduleId);
    });
    EXPECT_TRUE(saving == L"Task Scheduler did not take the update on its own: Access is denied.");
    EXPECT_TRUE(turning_off == L"Task Scheduler did not remove the update on its own: Access is denied.");
    EXPECT_TRUE(StoredRecord() == L"Sat 10:00");
}

TEST_F(ScheduleWindowTest, ATaskThatStartsAnotherCopyIsShownAndSavePointsItHere) {
    const std::wstring elsewhere = L"D:\\Old copy\\VelmoAnalyzer.exe";
    std::wstring registered;
    services_.tasks.find_task = [&](std::wstring_view, std::wstring_view) {
        return win::FoundTask{{}, true, elsewhere};
    };
    services_.tasks.register_task = [&](std::wstring_view, std::wstring_view, std::wstring_view xml) {
        registered = xml;
        return win::TaskSchedulerAnswer{};
    };
    OpenWithAccount();
    StoreRecord(L"Mon 18:30");
    std::wstring notice;
    WithScheduleWindow([&](HWND schedule) {
        notice = TextOf(GetDlgItem(schedule, kScheduleNoticeId));
        Press(schedule, kSaveScheduleId);
    });
    EXPECT_NE(notice.find(elsewhere), std::wstring::npos) << "names the other copy";
    EXPECT_NE(registered.find(L"<Command>" + win::ProgramFile() + L"</Command>"), std::wstring::npos)
        << "the task now starts this copy";
}

// Also the players' guide's picture of the window, with a schedule set.
TEST_F(ScheduleWindowTest, RecentUpdatesShowTheFiveNewestEntriesNewestFirst) {
    const char* messages[] = {"Gadgets update completed.",
                              "Gadgets update completed.",
                              "The race already exists in database.",
                              "Gadgets update completed.",
                              "Skipped: another update was running.",
                              "Gadgets update completed.",
                              "Gadgets update completed."};
    std::vector<schedule::HistoryEntry> entries;
    for (int day = 1; day <= 7; ++day) {
        entries.push_back({schedule::LocalTime{2027, 1, day, 18, 30, 0, 60},
                           day % 2 == 0 ? schedule::RunStart::kByHand : schedule::RunStart::kScheduled,
                           schedule::RunJob::kGadgets, messages[day - 1]});
        schedule::AppendHistory(services_.history, entries.back());
    }
    schedule::Schedule set;
    set.days[0] = set.days[3] = true;
    set.time = {18, 30};
    set.at_logon = true;
    ASSERT_FALSE(SaveSchedule(set, services_.tasks));
    OpenWithAccount();
    std::vector<std::wstring> shown;
    WithScheduleWindow([&](HWND schedule) {
        for (int line = 0; line < 5; ++line) {
            shown.push_back(TextOf(GetDlgItem(schedule, kFirstRecentLineId + line)));
        }
        Sleep(300);
        SavePng(CaptureScreen(WindowRect(schedule)), "screenshots/schedule_window.png");
    });
    ASSERT_EQ(shown.size(), 5u);
    for (std::size_t line = 0; line < 5; ++line) {
        EXPECT_TRUE(shown[line] == win::WideFromUtf8(schedule::HistoryLine(entries[6 - line]))) << line;
    }
    EXPECT_TRUE(shown.front() == L"Thu 7 Jan 18:30, on its own: Gadgets update completed.");
}

TEST_F(ScheduleWindowTest, WithoutAHistoryTheWindowSaysNoUpdateHasRunYet) {
    OpenWithAccount();
    std::wstring first;
    WithScheduleWindow([&](HWND schedule) { first = TextOf(GetDlgItem(schedule, kFirstRecentLineId)); });
    EXPECT_TRUE(first == L"No update has run yet.");
}

}  // namespace
}  // namespace velmo::test

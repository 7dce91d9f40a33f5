#include <gtest/gtest.h>

#include <windows.h>

#include <shellapi.h>
#include <wincrypt.h>

#include <algorithm>
#include <atomic>
#include <commctrl.h>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/credentials.h"
#include "app/message_box.h"
#include "app/scheduled_update.h"
#include "app/wait_window.h"
#include "schedule/update_history.h"
#include "tests/app/main_window_fixture.h"
#include "tests/app/shown_message.h"
#include "tests/driver/scratch_folder.h"
#include "win/wide_text.h"

namespace velmo::test {
namespace {

using namespace app;
using schedule::HistoryEntry;
using schedule::RunJob;
using schedule::RunStart;

constexpr char kNoSignIn[] =
    "Open VelmoAnalyzer, type your user name and password, and save the update on its own again.";
constexpr char kSkipped[] = "Skipped: another update was running.";

struct ArgumentsCase {
    std::vector<std::wstring> arguments;
    bool scheduled;
};

TEST(ScheduledUpdateStart, OnlyItsOwnArgumentAsksForTheScheduledUpdateAndAnyOtherIsIgnored) {
    const ArgumentsCase cases[] = {
        {{}, false},
        {{L"--scheduled-update"}, true},
        {{L"/S", L"--scheduled-update", L"extra"}, true},
        {{L"--Scheduled-Update"}, false},
        {{L"--scheduled-update=now"}, false},
        {{L"scheduled-update"}, false},
    };
    for (const ArgumentsCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments.size()) + " arguments, first " +
                     (c.arguments.empty() ? "" : win::Utf8FromWide(c.arguments.front())));
        EXPECT_EQ(AsksForScheduledUpdate(c.arguments), c.scheduled);
    }
}

struct HandOverCase {
    const char* name;
    ULONG_PTR id;
    std::string bytes;
    bool taken;
};

TEST(ScheduledUpdateStart, OnlyTheHandOversOwnIdentifierSizeAndBytesAreTaken) {
    COPYDATASTRUCT real{};
    // What HandOverScheduledUpdate sends, as the receiving window sees it.
    const auto capture = [](HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                            DWORD_PTR out) -> LRESULT {
        if (message != WM_COPYDATA) {
            return DefSubclassProc(window, message, wparam, lparam);
        }
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lparam);
        auto* copy = reinterpret_cast<std::pair<COPYDATASTRUCT, std::string>*>(out);
        copy->first = *data;
        copy->second.assign(static_cast<const char*>(data->lpData), data->cbData);
        return TRUE;
    };
    std::pair<COPYDATASTRUCT, std::string> sent;
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    SetWindowSubclass(window, capture, 1, reinterpret_cast<DWORD_PTR>(&sent));
    EXPECT_TRUE(HandOverScheduledUpdate(window));
    DestroyWindow(window);
    real = sent.first;
    real.lpData = sent.second.data();
    ASSERT_TRUE(IsScheduledUpdateHandOver(real)) << "the hand-over's own data";
    const HandOverCase cases[] = {
        {"another identifier", real.dwData + 1, sent.second, false},
        {"a byte short", real.dwData, sent.second.substr(1), false},
        {"a byte more", real.dwData, sent.second + "x", false},
        {"other bytes", real.dwData, std::string(sent.second.size(), 'x'), false},
        {"nothing", real.dwData, "", false},
    };
    for (const HandOverCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = c.bytes;
        COPYDATASTRUCT other{c.id, static_cast<DWORD>(bytes.size()), bytes.empty() ? nullptr : bytes.data()};
        EXPECT_EQ(IsScheduledUpdateHandOver(other), c.taken);
    }
}

TEST(ScheduledUpdateStart, OnlyACompletedUpdateGetsTheInfoBalloon) {
    EXPECT_EQ(OutcomeBalloon(L"Gadgets update completed."), win::NotifyIcon::Balloon::kInfo);
    for (const wchar_t* other :
         {L"The race already exists in database.", L"ERROR: Unable to complete the login process.",
          L"Skipped: another update was running."}) {
        EXPECT_EQ(OutcomeBalloon(other), win::NotifyIcon::Balloon::kWarning) << win::Utf8FromWide(other);
    }
}

// A message as one line: the window breaks a long one at a space.
std::string OneLine(std::wstring shown) {
    std::replace(shown.begin(), shown.end(), L'\n', L' ');
    return win::Utf8FromWide(shown);
}

void StoreRemembered(const std::wstring& user_name, const std::wstring& password) {
    SaveCredentials(Credentials{user_name, password});
}

// The shell's balloons are tooltips of its own process; a visible one that
// says `text`.
bool BalloonSays(const std::wstring& text) {
    for (HWND tip = FindWindowExW(nullptr, nullptr, L"tooltips_class32", nullptr); tip != nullptr;
         tip = FindWindowExW(nullptr, tip, L"tooltips_class32", nullptr)) {
        DWORD process = 0;
        GetWindowThreadProcessId(tip, &process);
        if (process != GetCurrentProcessId() && IsWindowVisible(tip) && AskedTextOf(tip) == text) {
            return true;
        }
    }
    return false;
}

// The main window with stand-in jobs, a history file of the test's own and
// a remembered sign-in other than what the fields will hold.
class ScheduledUpdateTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        services_.history = history_.Path() / "update-history.txt";
        // A run cut short may have left a folder of the same name.
        std::filesystem::remove(services_.history);
        services_.outcome_shown_for = milliseconds(8000);
        StoreRemembered(L"remembered.player", L"rem3mbered");
    }

    std::vector<HistoryEntry> History() const { return schedule::ReadHistory(services_.history); }

    HWND OpenHidden() {
        window_ = CreateMainWindow(services_, MainWindowStart::kScheduledUpdate);
        PumpFor(milliseconds(30));
        return window_;
    }

    // As another copy started by Task Scheduler does, from another thread.
    void HandOver() {
        std::thread other([&] { handed_over_ = HandOverScheduledUpdate(window_); });
        PumpUntil([&] { return handed_over_.load(); });
        other.join();
    }

    ScratchFolder history_{L"velmo-scheduled-history"};
    std::atomic<bool> handed_over_{false};
};

struct PressedCase {
    int command;
    RunJob job;
    std::string message;
};

// What the player was shown is what the history keeps, for either job.
TEST_F(ScheduledUpdateTest, EveryJobPressedByHandIsRecordedWithItsKindAndTheMessageShown) {
    const PressedCase cases[] = {
        {kSignUpId, RunJob::kSignup, "You have already created and activated your account."},
        {kUpdateGadgetsId, RunJob::kGadgets, "The race already exists in database."},
    };
    Open();
    SetField(kUserNameId, L"typed.player");
    SetField(kPasswordId, L"typ3d");
    for (const PressedCase& c : cases) {
        job_result_ = c.message;
        const std::wstring shown = MessageShownBy([&] {
            SendMessageW(window_, WM_COMMAND, MAKEWPARAM(c.command, 0), reinterpret_cast<LPARAM>(Control(c.command)));
        });
        EXPECT_EQ(OneLine(shown), c.message);
    }
    const std::vector<HistoryEntry> history = History();
    ASSERT_EQ(history.size(), std::size(cases));
    for (std::size_t i = 0; i < history.size(); ++i) {
        EXPECT_EQ(history[i].start, RunStart::kByHand) << i;
        EXPECT_EQ(history[i].job, cases[i].job) << i;
        EXPECT_EQ(history[i].message, cases[i].message) << i;
    }
}

TEST_F(ScheduledUpdateTest, AnIdleOpenCopyRunsAHandedOverUpdateOnceWithTheRememberedSignInAndShowsItsMessage) {
    Open();
    SetField(kUserNameId, L"typed.player");
    SetField(kPasswordId, L"typ3d");
    const std::wstring shown = MessageShownBy([&] {
        HandOver();
        PumpFor(milliseconds(1500));
    });
    EXPECT_TRUE(handed_over_) << "the copy took it";
    EXPECT_TRUE(shown == L"Gadgets update completed.");
    EXPECT_EQ(jobs_run_, 1);
    EXPECT_EQ(job_user_name_, "remembered.player");
    const std::vector<HistoryEntry> history = History();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].start, RunStart::kScheduled);
    EXPECT_EQ(history[0].job, RunJob::kGadgets);
    EXPECT_EQ(history[0].message, "Gadgets update completed.");
}

TEST_F(ScheduledUpdateTest, ACopyBusyWithAMessageOrAJobRunsNothingAndTheHistorySaysSkipped) {
    Open();
    SetField(kUserNameId, L"typed.player");
    SetField(kPasswordId, L"typ3d");
    // While a message is open: the hand-over comes before the message
    // closes, and any message it led to is closed too.
    std::thread other([&] {
        if (HWND box = WaitForWindow(kMessageBoxClass)) {
            EXPECT_TRUE(HandOverScheduledUpdate(window_));
            PostMessageW(box, WM_COMMAND, MAKEWPARAM(kOkId, 0), 0);
        }
        WaitUntil(
            [] {
                if (HWND after = FindWindowW(kMessageBoxClass, nullptr)) {
                    PostMessageW(after, WM_CLOSE, 0, 0);
                }
                return false;
            },
            milliseconds(1500));
    });
    SendMessageW(window_, WM_COMMAND, MAKEWPARAM(kPreRaceId, 0), 0);
    PumpFor(milliseconds(1600));
    other.join();
    ASSERT_EQ(jobs_run_, 0);
    // During a job pressed by hand.
    UpdateWhileTheJobHolds([&](HWND) { EXPECT_TRUE(HandOverScheduledUpdate(window_)); });
    PumpFor(milliseconds(100));
    EXPECT_EQ(jobs_run_, 1) << "only the one pressed";
    const std::vector<HistoryEntry> history = History();
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history[0].start, RunStart::kScheduled);
    EXPECT_EQ(history[0].message, kSkipped);
    EXPECT_EQ(history[1].message, kSkipped);
    EXPECT_EQ(history[2].start, RunStart::kByHand) << "the pressed job, recorded as it ended";
    EXPECT_EQ(history[2].message, "Gadgets update completed.");
}

TEST_F(ScheduledUpdateTest, WithoutARememberedSignInAHandedOverUpdateRunsNothingAndSaysWhatToDo) {
    DeleteCredentialsKey();
    Open();
    const std::wstring shown = MessageShownBy([&] {
        HandOver();
        PumpFor(milliseconds(500));
    });
    EXPECT_EQ(OneLine(shown), kNoSignIn);
    EXPECT_EQ(jobs_run_, 0);
    EXPECT_EQ(driver_->readied, 0) << "no driver was asked for";
    const std::vector<HistoryEntry> history = History();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].message, kNoSignIn);
}

TEST_F(ScheduledUpdateTest, HiddenTheUpdateRunsWithoutAWindowAndEndsOnceItsBalloonHasBeenSeen) {
    OpenHidden();
    ASSERT_NE(window_, nullptr);
    EXPECT_FALSE(IsWindowVisible(window_));
    bool window_shown = false;
    bool balloon = false;
    std::thread watcher([&] {
        const auto shows = [] {
            for (const wchar_t* name : {kMainWindowClass, kWaitWindowClass, kMessageBoxClass}) {
                HWND found = FindWindowW(name, nullptr);
                if (found != nullptr && IsWindowVisible(found)) {
                    return true;
                }
            }
            return false;
        };
        balloon = WaitUntil(
            [&] {
                window_shown = window_shown || shows();
                // A box would wait for a person; it is closed so that the test goes on.
                if (HWND box = FindWindowW(kMessageBoxClass, nullptr)) {
                    PostMessageW(box, WM_CLOSE, 0, 0);
                }
                return BalloonSays(L"Gadgets update completed.");
            },
            milliseconds(12000));
        // As the shell says once the balloon has gone.
        PostMessageW(window_, kUnattendedNoticeEvent, 0, MAKELPARAM(NIN_BALLOONTIMEOUT, 1));
    });
    PostMessageW(window_, kRunScheduledUpdate, 0, 0);
    const bool ended = PumpUntilQuit(milliseconds(15000));
    watcher.join();
    EXPECT_TRUE(balloon) << "the balloon named the outcome";
    EXPECT_FALSE(window_shown) << "no window showed";
    EXPECT_TRUE(ended) << "the main loop ends";
    EXPECT_FALSE(IsWindow(window_));
    EXPECT_EQ(job_user_name_, "remembered.player");
    const std::vector<HistoryEntry> history = History();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].start, RunStart::kScheduled);
}

TEST_F(ScheduledUpdateTest, HiddenTheUpdateEndsByItselfWhenTheShellSaysNothing) {
    services_.outcome_shown_for = milliseconds(300);
    OpenHidden();
    PostMessageW(window_, kRunScheduledUpdate, 0, 0);
    EXPECT_TRUE(PumpUntilQuit(milliseconds(5000)));
    EXPECT_FALSE(IsWindow(window_));
}

// As a second start of the program does, or a click on the notification.
struct OpenedCase {
    const char* name;
    void (*open)(HWND main_window);
};

TEST_F(ScheduledUpdateTest, APlayerWhoOpensTheProgramMeanwhileSeesTheWaitWindowThenTheMessageAndKeepsTheProgram) {
    const OpenedCase cases[] = {
        {"a second start", [](HWND main) { ShowWindow(main, SW_SHOWNORMAL); }},
        {"a click on the icon",
         [](HWND main) { PostMessageW(main, kUnattendedNoticeEvent, 0, MAKELPARAM(NIN_SELECT, 1)); }},
    };
    for (const OpenedCase& c : cases) {
        SCOPED_TRACE(c.name);
        OpenHidden();
        hold_job_ = true;
        bool wait_shown_over_main = false;
        std::wstring message;
        std::thread player([&] {
            WaitUntil([&] { return jobs_run_ > 0; });
            c.open(window_);
            HWND wait = nullptr;
            wait_shown_over_main = WaitUntil([&] {
                wait = FindWindowW(kWaitWindowClass, nullptr);
                return wait != nullptr && IsWindowVisible(wait) && IsWindowVisible(window_);
            });
            hold_job_ = false;
            if (HWND box = WaitForWindow(kMessageBoxClass)) {
                message = TextOf(box);
                PostMessageW(box, WM_COMMAND, MAKEWPARAM(kOkId, 0), 0);
            }
        });
        PostMessageW(window_, kRunScheduledUpdate, 0, 0);
        PumpUntil([&] { return !message.empty(); }, milliseconds(15000));
        player.join();
        PumpFor(milliseconds(400));
        EXPECT_TRUE(wait_shown_over_main);
        EXPECT_TRUE(message == L"Gadgets update completed.") << "as if the player had pressed the button";
        EXPECT_TRUE(IsWindow(window_) && IsWindowVisible(window_)) << "the program stays open";
        EXPECT_TRUE(IsWindowEnabled(window_));
        DestroyWindow(window_);
        PumpFor(milliseconds(20));
    }
    EXPECT_EQ(jobs_run_, 2) << "each update ran once";
}

TEST_F(ScheduledUpdateTest, AClickOnTheOutcomesBalloonOpensTheProgramAndKeepsIt) {
    services_.outcome_shown_for = milliseconds(1000);
    OpenHidden();
    PostMessageW(window_, kRunScheduledUpdate, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return !History().empty(); }, milliseconds(5000)));
    PostMessageW(window_, kUnattendedNoticeEvent, 0, MAKELPARAM(NIN_BALLOONUSERCLICK, 1));
    PumpFor(milliseconds(200));
    EXPECT_TRUE(IsWindow(window_) && IsWindowVisible(window_));
    EXPECT_TRUE(IsWindowEnabled(window_));
    PumpFor(services_.outcome_shown_for + milliseconds(200));
    EXPECT_TRUE(IsWindow(window_)) << "the outcome's time ends nothing now";
}

}  // namespace
}  // namespace velmo::test

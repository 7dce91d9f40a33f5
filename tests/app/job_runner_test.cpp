#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/job_runner.h"
#include "app/message_box.h"
#include "app/product_jobs.h"
#include "app/wait_window.h"
#include "build_settings.h"
#include "resources/resource_ids.h"
#include "tests/app/main_window_fixture.h"
#include "tests/app/screen.h"
#include "tests/app/screen_reader.h"
#include "tests/webdriver/fake_driver.h"
#include "tests/webdriver/mismatch_replies.h"
#include "win/message_loop.h"
#include "win/wide_text.h"

namespace velmo::test {
namespace {

using namespace app;
using records::GadgetRecord;
using records::ResultText;

// What a helper thread saw while a job ran, and what it saw of the message
// that followed.
struct JobSeen {
    // Written by the helper thread and read by the test after the join. Each flag starts false, so
    // a step that was not reached counts as failed.
    bool wait_appeared = false;
    RECT wait_window{};
    bool owner_disabled = false;
    bool survived_click = false;
    bool survived_close_keys = false;
    bool ring_turns = false;
    bool ring_from_skin = false;
    // Stays empty when no message box appeared in time.
    std::wstring message;
};

// Tells whether the 48 by 48 pixels at (86, 56) equal one of the ring's eight frames, which lie
// side by side in the skin: frame 3 starts at column 144. That spot is the middle of the 220 by
// 160 window, as 86 + 48 + 86 = 220 and 56 + 48 + 56 = 160. Which frame is showing depends on the
// moment, so any of them will do.
bool ShowsRingFrame(const Image& client, const Image& ring) {
    for (int frame = 0; frame < 8; ++frame) {
        bool same = true;
        for (int y = 0; y < 48 && same; ++y) {
            for (int x = 0; x < 48 && same; ++x) {
                same = client.At(86 + x, 56 + y) == ring.At(48 * frame + x, y);
            }
        }
        if (same) {
            return true;
        }
    }
    return false;
}

// Takes a window class away for a while, so that its windows cannot be made.
class WithdrawnClass {
public:
    explicit WithdrawnClass(const wchar_t* name) {
        // GetClassInfoExW needs the size filled in beforehand. The class description is saved
        // first, because the destructor registers the class again from it. Unregistering fails
        // while a window of the class exists, which is why tests ask Withdrawn.
        saved_.cbSize = sizeof(saved_);
        withdrawn_ = GetClassInfoExW(GetModuleHandleW(nullptr), name, &saved_) &&
                     UnregisterClassW(name, GetModuleHandleW(nullptr));
    }
    ~WithdrawnClass() { RegisterClassExW(&saved_); }
    WithdrawnClass(const WithdrawnClass&) = delete;
    WithdrawnClass& operator=(const WithdrawnClass&) = delete;

    bool Withdrawn() const { return withdrawn_; }

private:
    WNDCLASSEXW saved_{};
    bool withdrawn_ = false;
};

// The message box wraps a long text at its spaces: its words stay.
std::vector<std::wstring> Words(const std::wstring& text) {
    // Reading by words treats a run of spaces and line breaks as one gap, so a text wrapped at
    // other places gives the same list. Paragraph breaks are lost with it and need a check of
    // their own.
    std::wistringstream in(text);
    return {std::istream_iterator<std::wstring, wchar_t>(in), std::istream_iterator<std::wstring, wchar_t>()};
}

class JobRunnerTest : public MainWindowTest {
protected:
    // Runs the command while a helper thread watches the wait window and the
    // message box, pokes at the first and closes the second.
    JobSeen RunCommand(int command, bool poke_wait_window, const char* screenshot = nullptr) {
        JobSeen seen;
        // The helper must be running before the command is sent, since this thread is then busy
        // until the message box has been closed. A test that holds the job has to ask for the
        // poking, because here Poke is what lets the job go on.
        std::thread helper([&] {
            HWND wait = WaitForWindow(kWaitWindowClass);
            seen.wait_appeared = wait != nullptr;
            if (wait) {
                seen.wait_window = WindowRect(wait);
                // The owner is disabled just after the wait window shows.
                seen.owner_disabled = WaitUntil([&] { return !IsWindowEnabled(window_); }, milliseconds(1000));
            }
            if (wait && poke_wait_window) {
                Poke(wait, seen, screenshot);
            }
            // With an empty job result no box is expected, so a short wait is enough to show that
            // none comes; otherwise the job gets up to five seconds to end.
            HWND message = WaitForWindow(kMessageBoxClass, milliseconds(job_result_.empty() ? 800 : 5000));
            if (!message) {
                return;
            }
            seen.message = TextOf(message);
            if (screenshot) {
                // Gives the box time to be painted before the picture is taken.
                Sleep(100);
                // A long message is wider than the main window it covers.
                RECT both{};
                const RECT main = WindowRect(window_);
                const RECT shown = WindowRect(message);
                UnionRect(&both, &main, &shown);
                SavePng(CaptureScreen(both), std::string("screenshots/") + screenshot + "_result.png");
            }
            ClickAt(ScreenPoint(GetDlgItem(message, kOkId), 45, 16));
            // Should the click fail to close the box, it is closed by message, as the command
            // would otherwise not return and the test would hang.
            if (!WaitUntil([&] { return !IsWindow(message); })) {
                PostMessageW(message, WM_CLOSE, 0, 0);
            }
        });
        // Sends what a click on the button would send: its id in the low word, a zero code in the
        // high one and its window handle as the last parameter.
        SendMessageW(window_, WM_COMMAND, MAKEWPARAM(command, 0), reinterpret_cast<LPARAM>(Control(command)));
        helper.join();
        return seen;
    }

    // Presses "Update Gadgets Data" with a job that reports its second step
    // and waits; gives the wait window's line once `shown` takes it, and runs
    // `meanwhile` on the wait window then.
    std::wstring LineOfSecondStep(const std::function<bool(const std::wstring&)>& shown,
                                  const std::function<void(HWND wait)>& meanwhile = {}) {
        services_.jobs.gadget_update = [this](std::unique_ptr<GadgetRecord>, ResultText& result, const JobRun& run) {
            job_driver_address_ = run.driver_address;
            run.report(2);
            WaitUntil([this] { return !hold_job_; }, milliseconds(10000));
            result.Write(job_result_);
        };
        Open();
        std::wstring line;
        UpdateWhileTheJobHolds([&](HWND wait) {
            WaitUntil([&] { return shown(StepLineOf(wait)); });
            line = StepLineOf(wait);
            if (meanwhile) {
                meanwhile(wait);
            }
        });
        return line;
    }

    void Poke(HWND wait, JobSeen& seen, const char* screenshot) {
        const Image ring = LoadSkin(VELMO_BITMAP_WAIT_RING);
        // The window may be shown a moment before its first picture is on screen.
        seen.ring_from_skin = WaitUntil([&] { return ShowsRingFrame(CaptureScreen(WindowRect(wait)), ring); });
        // The two pictures are 150 ms apart; a ring that turns must have changed in between.
        const Image first = CaptureScreen(WindowRect(wait));
        Sleep(150);
        seen.ring_turns = CaptureScreen(WindowRect(wait)).pixels != first.pixels;
        if (screenshot) {
            SavePng(CaptureScreen(WindowRect(window_)), std::string("screenshots/") + screenshot + ".png");
        }
        // (110, 80) is the middle of the wait window. After the click, and again after the keys,
        // the window must still exist and the main window must still be disabled.
        ClickAt(ScreenPoint(wait, 110, 80));
        Sleep(100);
        seen.survived_click = IsWindow(wait) && !IsWindowEnabled(window_);
        PressAltF4();
        Sleep(100);
        seen.survived_close_keys = IsWindow(wait) && !IsWindowEnabled(window_);
        // Comes last, since a job that finished earlier would close the wait window and make the
        // checks above fail for the wrong reason.
        hold_job_ = false;
    }
};

TEST_F(JobRunnerTest, TheWaitWindowCoversTheMainWindowUntilTheJobsResultIsShown) {
    hold_job_ = true;
    Open();
    SetField(kUserNameId, L"player.one");
    SetField(kPasswordId, L"pa55word");
    const JobSeen seen = RunCommand(kUpdateGadgetsId, true, "wait_window");
    ASSERT_TRUE(seen.wait_appeared);
    // The expected place is measured from the main window's corner on the screen: 40 pixels to the
    // right and 254 down, with a size of 220 by 160.
    const RECT main = WindowRect(window_);
    EXPECT_EQ(seen.wait_window.left, main.left + 40);
    EXPECT_EQ(seen.wait_window.top, main.top + 254);
    EXPECT_EQ(seen.wait_window.right - seen.wait_window.left, 220);
    EXPECT_EQ(seen.wait_window.bottom - seen.wait_window.top, 160);
    EXPECT_TRUE(seen.owner_disabled);
    EXPECT_TRUE(seen.ring_from_skin);
    EXPECT_TRUE(seen.ring_turns);
    EXPECT_TRUE(seen.survived_click) << "a click only beeps";
    EXPECT_TRUE(seen.survived_close_keys);
    EXPECT_TRUE(seen.message == L"Gadgets update completed.");
    EXPECT_TRUE(IsWindowEnabled(window_));
    EXPECT_EQ(jobs_run_, 1);
    EXPECT_EQ(job_user_name_, "player.one");
    EXPECT_TRUE(job_password_ == "pa55word") << "the job gets the typed password";
}

TEST_F(JobRunnerTest, TheWaitWindowNamesTheRunningStepUnderItsRing) {
    static constexpr std::array<std::string_view, 3> kSteps{"Sign in", "Reading car parts", "Upload"};
    services_.jobs.gadget_update_steps = kSteps;
    bool drawn_under_the_ring = false;
    const std::wstring line =
        LineOfSecondStep([](const std::wstring& shown) { return !shown.empty(); },
                         [&](HWND wait) {
                             drawn_under_the_ring = WaitUntil([&] {
                                 const Image client = CaptureScreen(WindowRect(wait));
                                 // The ring ends at row 56 + 47 = 103, so these rows lie below it.
                                 // One pixel that is not white is enough to show that the line was
                                 // drawn and not just set as the window's text.
                                 for (int y = 116; y < 136; ++y) {
                                     for (int x = 8; x < 212; ++x) {
                                         if (client.At(x, y) != RGB(255, 255, 255)) {
                                             return true;
                                         }
                                     }
                                 }
                                 return false;
                             });
                             SavePng(CaptureScreen(WindowRect(window_)), "screenshots/wait_window_step.png");
                         });
    EXPECT_TRUE(line == L"Reading car parts (2 of 3)");
    EXPECT_TRUE(drawn_under_the_ring);
}

// The reader presses the button, hears the wait window and each step, reads
// the message and closes it, with nothing else done; the job reports each
// step twice and goes on only once the reader has heard it.
TEST_F(JobRunnerTest, AScreenReaderAloneRunsAJobHearingEachStepOnceAndClosesItsMessage) {
    static constexpr std::array<std::string_view, 3> kSteps{"Sign in", "Reading car parts", "Upload"};
    services_.jobs.gadget_update_steps = kSteps;
    // -1 until the reader has heard the wait window.
    std::atomic<int> steps_heard{-1};
    services_.jobs.gadget_update = [&](std::unique_ptr<GadgetRecord>, ResultText& result, const JobRun& run) {
        for (int step = 1; step <= static_cast<int>(kSteps.size()); ++step) {
            WaitUntil([&] { return steps_heard >= step - 1; }, milliseconds(10000));
            run.report(step);
            run.report(step);
        }
        WaitUntil([&] { return steps_heard == static_cast<int>(kSteps.size()); }, milliseconds(10000));
        result.Write(job_result_);
    };
    Open();
    HRESULT pressed = E_FAIL;
    std::optional<HeardEvent> shown;
    std::vector<std::wstring> step_names;
    std::wstring window_texts;
    std::optional<HeardEvent> message;
    HRESULT closed = E_FAIL;
    std::vector<HeardEvent> passed;
    std::thread helper([&] {
        ScreenReader reader;
        pressed = reader.Press(Control(kUpdateGadgetsId));
        const auto on_wait_window = [](const HeardEvent& heard) {
            return heard.object.role == ROLE_SYSTEM_PROGRESSBAR;
        };
        shown = reader.WaitToHear(
            [&](const HeardEvent& heard) { return heard.event == L"focus" && on_wait_window(heard); });
        steps_heard = 0;
        for (std::size_t step = 0; step < kSteps.size(); ++step) {
            if (const auto heard = reader.WaitToHear(
                    [&](const HeardEvent& heard) { return heard.event == L"name" && on_wait_window(heard); },
                    milliseconds(5000), &passed)) {
                step_names.push_back(heard->object.name);
                window_texts += TextOf(heard->window);
            }
            ++steps_heard;
        }
        message = reader.WaitToHear([](const HeardEvent& heard) { return heard.event == L"dialog"; },
                                    milliseconds(5000), &passed);
        if (message) {
            closed = reader.Press(GetDlgItem(message->window, kOkId));
            WaitUntil([&] { return !IsWindow(message->window); });
        }
        PostMessageW(window_, WM_CLOSE, 0, 0);
    });
    // The program's own loop, in which the default action's click arrives.
    win::RunMessageLoop(window_);
    helper.join();
    EXPECT_EQ(pressed, S_OK);
    ASSERT_TRUE(shown) << "the wait window takes the focus";
    EXPECT_TRUE(shown->object.name == L"Working") << "before the first step";
    EXPECT_EQ(step_names,
              (std::vector<std::wstring>{L"Sign in (1 of 3)", L"Reading car parts (2 of 3)", L"Upload (3 of 3)"}));
    EXPECT_TRUE(std::none_of(passed.begin(), passed.end(), [&](const HeardEvent& heard) {
        return heard.event == L"name" && heard.object.role == ROLE_SYSTEM_PROGRESSBAR;
    })) << "one name change for each step";
    // Windows tells of a change of a window's text too, which would make two.
    EXPECT_TRUE(window_texts.empty()) << "the steps are not the window's text";
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->object.name == L"Gadgets update completed.");
    EXPECT_EQ(closed, S_OK);
}

TEST_F(JobRunnerTest, AJobWithoutARunningDriverGetsOneBehindStepsOfItsOwnFirst) {
    static constexpr std::array<std::string_view, 2> kSteps{"Sign in", "Upload"};
    services_.jobs.gadget_update_steps = kSteps;
    driver_->SetStepsBefore({"Finding the driver", "Getting the driver", "Checking the driver"});
    driver_->ready.address = "127.0.0.1:50123";
    const std::wstring line = LineOfSecondStep([](const std::wstring& shown) { return shown.starts_with(L"Upload"); });
    EXPECT_EQ(driver_->readied, 1);
    EXPECT_EQ(job_driver_address_, "127.0.0.1:50123") << "the job talks to the driver it was given";
    EXPECT_TRUE(line == L"Upload (5 of 5)") << "the job's steps come after the driver's";
}

TEST_F(JobRunnerTest, ADriverThatEndsBeforeTheJobStartsIsGotBehindStepsUnderTheirOwnNames) {
    static constexpr std::array<std::string_view, 2> kSteps{"Sign in", "Upload"};
    services_.jobs.gadget_update_steps = kSteps;
    // Time for the running driver to end between the press and the job.
    services_.jobs.pause_before_job = milliseconds(1000);
    Open();
    std::wstring line;
    UpdateWhileTheJobHolds([&](HWND wait) {
        driver_->SetStepsBefore({"Finding the driver", "Getting the driver", "Checking the driver"});
        WaitUntil([&] { return StepLineOf(wait).starts_with(L"Checking"); });
        line = StepLineOf(wait);
    });
    EXPECT_TRUE(line == L"Checking the driver (3 of 5)") << "the last of the driver's steps";
}

TEST_F(JobRunnerTest, WhenNoDriverCanBeGotTheJobDoesNotRunAndItsMessageSaysWhy) {
    constexpr wchar_t kWhy[] = L"ERROR: The driver for Chrome 156 could not be downloaded.";
    driver_->ready = app::DriverReady{{}, kWhy, {}};
    Open();
    const JobSeen seen = RunCommand(kSignUpId, false);
    EXPECT_EQ(Words(seen.message), Words(kWhy));
    EXPECT_EQ(jobs_run_, 0);
    EXPECT_TRUE(IsWindowEnabled(window_));
}

TEST_F(JobRunnerTest, SignupRunsTheSignUpJobWithTheFields) {
    Open();
    SetField(kUserNameId, L"player.one");
    const JobSeen seen = RunCommand(kSignUpId, false);
    EXPECT_TRUE(seen.wait_appeared);
    EXPECT_EQ(jobs_run_, 1);
    EXPECT_EQ(job_user_name_, "player.one");
    EXPECT_TRUE(job_password_.empty()) << "empty fields are passed on as empty texts";
}

TEST_F(JobRunnerTest, AnEmptyResultShowsNoMessage) {
    // Has to come before RunCommand, which picks its short wait for a message from this value.
    job_result_.clear();
    Open();
    const JobSeen seen = RunCommand(kUpdateGadgetsId, false);
    EXPECT_TRUE(seen.wait_appeared);
    EXPECT_TRUE(seen.message.empty());
    EXPECT_TRUE(IsWindowEnabled(window_));
    EXPECT_EQ(FindWindowW(kWaitWindowClass, nullptr), nullptr);
}

TEST_F(JobRunnerTest, AJobThatEndsAtOnceStillClosesTheWaitWindow) {
    services_.jobs.pause_before_job = milliseconds(0);
    Open();
    // Shared by two threads without a lock: this one sets it, the helper polls it.
    std::atomic<bool> finished{false};
    std::thread guard([&] {
        // Should the notice be lost, the test ends instead of hanging.
        if (!WaitUntil([&] { return finished.load(); }, milliseconds(5000))) {
            PostMessageW(FindWindowW(kWaitWindowClass, nullptr), kJobFinishedMessage, 0, 0);
        }
    });
    const auto started = std::chrono::steady_clock::now();
    // Called directly, without the main window's command. With no pause before the job, its end
    // may be announced very early, and the wait must still notice it.
    RunJob(window_, kPreRaceJob, JobInput{}, services_.jobs, *driver_);
    finished = true;
    guard.join();
    // The helper steps in after 5000 ms, so ending under 4000 shows that the job's own notice
    // closed the window.
    EXPECT_LT(std::chrono::steady_clock::now() - started, milliseconds(4000));
    EXPECT_TRUE(IsWindowEnabled(window_));
}

TEST_F(JobRunnerTest, WithoutAWaitWindowTheJobDoesNotStartAndAnErrorIsShown) {
    Open();
    SetField(kUserNameId, L"player.one");
    std::wstring shown;
    bool waited_for_the_job = false;
    {
        // The inner block puts the class back before the checks run. The message box has a class
        // of its own and can still be shown.
        const WithdrawnClass no_wait_window(kWaitWindowClass);
        ASSERT_TRUE(no_wait_window.Withdrawn());
        std::thread helper([&] {
            if (HWND message = WaitForWindow(kMessageBoxClass)) {
                // Read at the moment the message is up, so a job started before the error was
                // shown would be caught here.
                waited_for_the_job = jobs_run_ > 0;
                shown = TextOf(message);
                PostMessageW(message, WM_CLOSE, 0, 0);
            }
        });
        SendMessageW(window_, WM_COMMAND, MAKEWPARAM(kUpdateGadgetsId, 0),
                     reinterpret_cast<LPARAM>(Control(kUpdateGadgetsId)));
        helper.join();
    }
    EXPECT_TRUE(shown == L"An error occurred.");
    EXPECT_FALSE(waited_for_the_job);
    EXPECT_EQ(jobs_run_, 0);
    EXPECT_TRUE(IsWindowEnabled(window_));
}

TEST_F(JobRunnerTest, ACloseRequestPostedWhileAJobOrAMessageIsOpenIsIgnored) {
    const struct {
        const char* what;
        int command;
        const wchar_t* open_window_class;
    } cases[] = {
        {"during a job", kUpdateGadgetsId, kWaitWindowClass},
        {"during a message", kPreRaceId, kMessageBoxClass},
    };
    for (const auto& busy : cases) {
        // Each pass ends by closing the main window, so the next has to open one again.
        Open();
        hold_job_ = true;
        bool survived_close = false;
        std::wstring result;
        std::thread helper([&] {
            HWND open = WaitForWindow(busy.open_window_class);
            // Posted, not sent, so that it is handled by whichever message loop is running at that
            // moment, as a close request from outside would be.
            PostMessageW(window_, WM_CLOSE, 0, 0);
            Sleep(150);
            survived_close = open && IsWindow(open) && IsWindow(window_);
            hold_job_ = false;
            // In the first case this is the job's result, which appears after the release above;
            // in the second it is the same box that was already open.
            if (HWND message = WaitForWindow(kMessageBoxClass)) {
                result = TextOf(message);
                PostMessageW(message, WM_COMMAND, MAKEWPARAM(kOkId, 0), 0);
            }
        });
        SendMessageW(window_, WM_COMMAND, MAKEWPARAM(busy.command, 0), reinterpret_cast<LPARAM>(Control(busy.command)));
        helper.join();
        EXPECT_TRUE(survived_close) << busy.what;
        EXPECT_FALSE(result.empty()) << busy.what << ": the job's or the notice's message is still shown";
        ASSERT_TRUE(IsWindow(window_)) << busy.what;
        EXPECT_TRUE(IsWindowEnabled(window_)) << busy.what;
        // The same request that was ignored before must work now, which shows that the refusal
        // lasted no longer than the job or the message.
        SendMessageW(window_, WM_CLOSE, 0, 0);
        EXPECT_FALSE(IsWindow(window_)) << busy.what << ": once idle, a close request closes";
        EXPECT_TRUE(PumpUntilQuit()) << busy.what << ": and the main loop hears of it";
    }
}

TEST_F(JobRunnerTest, ThePlaceholderKindsEndWithNothingShown) {
    Open();
    for (const JobKind kind : {kPreRaceJob, kPostRaceJob, static_cast<JobKind>(7)}) {
        EXPECT_TRUE(RunJob(window_, kind, JobInput{}, services_.jobs, *driver_).empty()) << kind;
    }
    EXPECT_EQ(jobs_run_, 0);
    EXPECT_EQ(driver_->readied, 0) << "they need no driver";
}

TEST_F(JobRunnerTest, TheRealJobsGivenNoRecordSayAnErrorOccurred) {
    Open();
    for (const JobKind kind : {kSignUpJob, kGadgetUpdateJob}) {
        EXPECT_TRUE(RunJob(window_, kind, JobInput{}, ProductJobFunctions(), *driver_) == L"An error occurred.")
            << kind;
    }
}

TEST_F(JobRunnerTest, ADriverMadeForAnotherChromeShowsWhichDriverToGet) {
    FakeDriver driver;
    // The reply to the first request of a session is an error that names both versions. The job is
    // the product's own and reaches this driver through the address handed out below, so the whole
    // path from reply to message box is tested.
    driver.Script("POST", "/session", {500, StandardMismatchReply(kBothVersions)});
    driver_->ready.address = driver.Address();
    services_.jobs = ProductJobFunctions();
    Open();
    SetField(kUserNameId, L"player.one");
    SetField(kPasswordId, L"pa55word");
    // The wait window is not poked, so the name given is used just for a picture of the result.
    const JobSeen seen = RunCommand(kUpdateGadgetsId, false, "driver_mismatch");
    EXPECT_EQ(
        Words(seen.message),
        Words(L"ERROR: driver.exe is made for Chrome 150, but Chrome 156 is installed.\n \nDownload the driver "
              L"for Chrome 156 from " +
              win::WidenAscii(build::kDriverDownloadUrl) + L" and save it as driver.exe beside VelmoAnalyzer.exe."));
    // Words has dropped the line breaks, so the empty line between the two paragraphs is looked
    // for in the text as shown.
    EXPECT_NE(seen.message.find(L"installed.\n \nDownload"), std::wstring::npos) << "a paragraph break";
    EXPECT_TRUE(IsWindowEnabled(window_));
}

}  // namespace
}  // namespace velmo::test

#include "tests/app/main_window_fixture.h"

#include <array>
#include <thread>

#include "app/credentials.h"
#include "app/cue_edit.h"
#include "app/message_box.h"
#include "app/wait_window.h"

namespace velmo::test {

using records::GadgetRecord;
using records::ResultText;
using records::SignUpRecord;

std::vector<std::string> StandInJobDriver::StepsBeforeJob() const {
    const std::lock_guard lock(mutex_);
    return steps_before_;
}

app::DriverReady StandInJobDriver::Ready(const app::StepReporter& report) {
    ++readied;
    for (std::size_t step = 1; step <= StepsBeforeJob().size(); ++step) {
        report(static_cast<int>(step));
    }
    return ready;
}

void StandInJobDriver::SetStepsBefore(std::vector<std::string> steps) {
    const std::lock_guard lock(mutex_);
    steps_before_ = std::move(steps);
}

void DeleteCredentialsKey() { RegDeleteTreeW(HKEY_CURRENT_USER, app::kCredentialsKey); }

void MainWindowTest::SetUp() {
    PrepareDesktop();
    MoveCursor({5, 5});
    DeleteCredentialsKey();
    // The count goes up before the strings are copied, so a count above zero tells that a job has
    // started, not that its strings can be read yet.
    const auto stand_in = [this](const char* user_name, const char* password, ResultText& result,
                                 const app::JobRun& run) {
        ++jobs_run_;
        job_user_name_ = user_name;
        job_password_ = password;
        job_driver_address_ = run.driver_address;
        WaitUntil([this] { return !hold_job_; }, milliseconds(10000));
        result.Write(job_result_);
    };
    services_.jobs.sign_up = [stand_in](std::unique_ptr<SignUpRecord> record, ResultText& result,
                                        const app::JobRun& run) {
        stand_in(record->user_name, record->password, result, run);
    };
    services_.jobs.gadget_update = [stand_in](std::unique_ptr<GadgetRecord> record, ResultText& result,
                                              const app::JobRun& run) {
        stand_in(record->user_name, record->password, result, run);
    };
    services_.driver = driver_;
    services_.open_url = [this](const std::wstring& url) { opened_urls_.push_back(url); };
}

void MainWindowTest::TearDown() {
    // A test may have closed the window already; the handle stays set after that.
    if (window_ && IsWindow(window_)) {
        DestroyWindow(window_);
    }
    // The window's quit message must not end a later test's modal loop.
    PumpFor(milliseconds(20));
    DeleteCredentialsKey();
}

HWND MainWindowTest::Open() {
    window_ = app::CreateMainWindow(services_);
    SetForegroundWindow(window_);
    PumpFor(milliseconds(30));
    return window_;
}

void MainWindowTest::Close() {
    SendMessageW(window_, WM_CLOSE, 0, 0);
    PumpFor(milliseconds(20));
}

// From the edit inside the field, which answers any thread: the field itself
// gives a password only to its own.
std::wstring MainWindowTest::FieldText(int id) const {
    std::array<wchar_t, 64> text{};
    GetDlgItemTextW(Control(id), app::kInnerEditId, text.data(), static_cast<int>(text.size()));
    return text.data();
}

void MainWindowTest::SetField(int id, const std::wstring& text) { SetDlgItemTextW(window_, id, text.c_str()); }

void MainWindowTest::UpdateWhileTheJobHolds(const std::function<void(HWND wait)>& meanwhile) {
    hold_job_ = true;
    std::thread helper([&] {
        if (HWND wait = WaitForWindow(app::kWaitWindowClass)) {
            meanwhile(wait);
        }
        hold_job_ = false;
        if (HWND message = WaitForWindow(app::kMessageBoxClass)) {
            PostMessageW(message, WM_CLOSE, 0, 0);
        }
    });
    SendMessageW(window_, WM_COMMAND, MAKEWPARAM(app::kUpdateGadgetsId, 0),
                 reinterpret_cast<LPARAM>(Control(app::kUpdateGadgetsId)));
    helper.join();
}

}  // namespace velmo::test

#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "tests/app/desktop.h"

namespace velmo::test {

// The driver the stand-in jobs are given: running at a made-up address, or,
// as a test sets it, one to be got behind steps of its own first or none.
class StandInJobDriver : public app::JobDriver {
public:
    std::vector<std::string> StepsBeforeJob() const override;
    app::DriverReady Ready(const app::StepReporter& report) override;
    void End() override { ++ended; }

    // From any thread, as when the running driver ends while a job starts.
    void SetStepsBefore(std::vector<std::string> steps);

    app::DriverReady ready{"127.0.0.1:9515", {}, {}};
    std::atomic<int> readied{0};
    std::atomic<int> ended{0};

private:
    mutable std::mutex mutex_;
    std::vector<std::string> steps_before_;
};

// A main window with stand-in jobs and a recording browser, over a clean
// credentials key.
class MainWindowTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the window as the program does; call after arranging the registry.
    HWND Open();
    void Close();
    HWND Control(int id) const { return GetDlgItem(window_, id); }
    std::wstring FieldText(int id) const;
    void SetField(int id, const std::wstring& text);
    // Presses "Update Gadgets Data" with the job held, runs `meanwhile` with
    // its wait window when one came, then lets the job end and closes the
    // message it leaves.
    void UpdateWhileTheJobHolds(const std::function<void(HWND wait)>& meanwhile);

    std::shared_ptr<StandInJobDriver> driver_ = std::make_shared<StandInJobDriver>();
    app::MainWindowServices services_;
    std::vector<std::wstring> opened_urls_;
    std::atomic<int> jobs_run_{0};
    // What the last stand-in job received, copied on the worker thread.
    std::string job_user_name_;
    std::string job_password_;
    std::string job_driver_address_;
    std::string job_result_ = "Gadgets update completed.";
    // While set, the stand-in job waits (ten seconds at most) for it to clear.
    std::atomic<bool> hold_job_{false};
    HWND window_ = nullptr;
};

void DeleteCredentialsKey();

}  // namespace velmo::test

#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "app/background_work.h"
#include "app/job_driver.h"
#include "records/gadget_record.h"
#include "records/result_text.h"
#include "records/signup_record.h"

namespace velmo::app {

enum JobKind : std::int32_t {
    kSignUpJob = 0,
    kPreRaceJob = 1,
    kPostRaceJob = 2,
    kGadgetUpdateJob = 3,
};

// The job's input record; the job owns it once called.
using JobInput =
    std::variant<std::monostate, std::unique_ptr<records::SignUpRecord>, std::unique_ptr<records::GadgetRecord>>;

// What a job is given beside its record.
struct JobRun {
    // Where the browser driver listens.
    std::string driver_address;
    // The browser the session names; empty for the driver's own choice.
    std::string browser;
    // Told the number of each of the job's own steps, counted from 1.
    StepReporter report;
    // Told when the driver stopped answering the job.
    std::function<void()> driver_gone;
};

// What the worker thread calls for each job kind, with the names of each
// job's steps for the wait window; tests put stand-in jobs here.
struct JobFunctions {
    std::function<void(std::unique_ptr<records::SignUpRecord>, records::ResultText&, const JobRun&)> sign_up;
    std::function<void(std::unique_ptr<records::GadgetRecord>, records::ResultText&, const JobRun&)> gadget_update;
    std::span<const std::string_view> sign_up_steps;
    std::span<const std::string_view> gadget_update_steps;
    // Lets the wait window show before the job starts its work.
    std::chrono::milliseconds pause_before_job{300};
};

// Runs one job on a worker thread behind the wait window over
// `main_window`, keeping the user interface alive, and returns the message it
// ends with: its result text (empty when there is nothing to show), or "An
// error occurred." when it could not be started. A job that reads the game
// site first gets a running driver from `driver`, behind steps of its own
// before the job's.
std::wstring RunJob(HWND main_window, JobKind kind, JobInput input, const JobFunctions& jobs, JobDriver& driver);

}  // namespace velmo::app

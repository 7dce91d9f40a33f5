#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <variant>

#include "app/background_work.h"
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

// What the worker thread calls for each job kind, with the names of each
// job's steps for the wait window; tests put stand-in jobs here.
struct JobFunctions {
    std::function<void(std::unique_ptr<records::SignUpRecord>, records::ResultText&, const StepReporter&)> sign_up;
    std::function<void(std::unique_ptr<records::GadgetRecord>, records::ResultText&, const StepReporter&)>
        gadget_update;
    std::span<const std::string_view> sign_up_steps;
    std::span<const std::string_view> gadget_update_steps;
    // Lets the wait window show before the job starts its work.
    std::chrono::milliseconds pause_before_job{300};
};

// Runs one job on a worker thread behind the wait window, keeping the user
// interface alive, then shows the job's result text, if any, over
// `main_window`.
void RunJob(HWND main_window, JobKind kind, JobInput input, const JobFunctions& jobs);

}  // namespace velmo::app

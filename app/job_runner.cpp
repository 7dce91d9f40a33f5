#include "app/job_runner.h"

#include <vector>

#include "app/background_work.h"
#include "win/wide_text.h"

namespace velmo::app {

using records::GadgetRecord;
using records::ResultText;
using records::SignUpRecord;

namespace {

constexpr wchar_t kErrorMessage[] = L"An error occurred.";

template <typename Record>
std::unique_ptr<Record> Take(JobInput& data) {
    auto* record = std::get_if<std::unique_ptr<Record>>(&data);
    return record ? std::move(*record) : nullptr;
}

bool UsesDriver(JobKind kind) { return kind == kSignUpJob || kind == kGadgetUpdateJob; }

std::span<const std::string_view> OwnSteps(JobKind kind, const JobFunctions& jobs) {
    switch (kind) {
    case kSignUpJob: return jobs.sign_up_steps;
    case kGadgetUpdateJob: return jobs.gadget_update_steps;
    default: return {};
    }
}

void Dispatch(JobKind kind, JobInput& data, ResultText& result, const JobFunctions& jobs, const JobRun& run) {
    switch (kind) {
    case kSignUpJob: jobs.sign_up(Take<SignUpRecord>(data), result, run); return;
    case kPreRaceJob: OutputDebugStringW(L"- PreRace -"); return;
    case kPostRaceJob: OutputDebugStringW(L"- PostRace -"); return;
    case kGadgetUpdateJob: jobs.gadget_update(Take<GadgetRecord>(data), result, run); return;
    default: return;
    }
}

// Runs the job once a driver runs for it; otherwise its result is why none
// does.
void RunWithDriver(JobKind kind, JobInput& data, ResultText& result, const JobFunctions& jobs, JobDriver& driver,
                   int steps_before, const StepReporter& report) {
    bool driver_gone = false;
    JobRun run{.driver_address = {},
               .browser = {},
               .report = [&report, steps_before](int number) { report(steps_before + number); },
               .driver_gone = [&driver_gone] { driver_gone = true; }};
    if (UsesDriver(kind)) {
        DriverReady ready = driver.Ready(report);
        if (ready.address.empty()) {
            result.Write(win::Utf8FromWide(ready.failure));
            return;
        }
        run.driver_address = std::move(ready.address);
        run.browser = std::move(ready.browser);
    }
    Dispatch(kind, data, result, jobs, run);
    if (driver_gone) {
        driver.End();
    }
}

}  // namespace

std::wstring RunJob(HWND main_window, JobKind kind, JobInput input, const JobFunctions& jobs, JobDriver& driver) {
    ResultText result;
    // Both named as the job starts, not at the press: a driver that ended in
    // between is got behind steps of its own.
    std::vector<std::string> driver_steps;
    std::vector<std::string_view> steps;
    const bool ran = RunBehindWaitWindow(main_window, jobs.pause_before_job, [&](const WorkProgress& progress) {
        if (UsesDriver(kind)) {
            driver_steps = driver.StepsBeforeJob();
        }
        steps.assign(driver_steps.begin(), driver_steps.end());
        const std::span<const std::string_view> own = OwnSteps(kind, jobs);
        steps.insert(steps.end(), own.begin(), own.end());
        progress.name_steps(steps);
        RunWithDriver(kind, input, result, jobs, driver, static_cast<int>(driver_steps.size()), progress.report);
    });
    return ran ? std::wstring(result.Wide()) : std::wstring(kErrorMessage);
}

}  // namespace velmo::app

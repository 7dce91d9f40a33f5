#include "app/product_jobs.h"

#include "collect/gadget_job.h"
#include "collect/signup_job.h"

namespace velmo::app {

JobFunctions ProductJobFunctions() { return JobFunctionsWith(collect::ProductJobSettings()); }

JobFunctions JobFunctionsWith(collect::JobSettings settings) {
    // Each run has its own driver and tells its own wait window, so the
    // settings are made per run.
    const auto settings_for = [settings](const JobRun& run) {
        collect::JobSettings each = settings;
        each.driver_address = run.driver_address;
        each.browser = run.browser;
        each.driver_gone = run.driver_gone;
        each.progress = [&run](const collect::StepProgress& step) { run.report(step.number); };
        return each;
    };
    return JobFunctions{
        .sign_up = [settings_for](
                       std::unique_ptr<records::SignUpRecord> record, records::ResultText& result,
                       const JobRun& run) { collect::SignUpJob(std::move(record), result, settings_for(run)); },
        .gadget_update = [settings_for](
                             std::unique_ptr<records::GadgetRecord> record, records::ResultText& result,
                             const JobRun& run) { collect::GadgetJob(std::move(record), result, settings_for(run)); },
        .sign_up_steps = collect::kSignUpJobSteps,
        .gadget_update_steps = collect::kGadgetJobSteps,
    };
}

}  // namespace velmo::app

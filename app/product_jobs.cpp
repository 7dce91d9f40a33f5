#include "app/product_jobs.h"

#include "collect/gadget_job.h"
#include "collect/signup_job.h"

namespace velmo::app {

JobFunctions ProductJobFunctions() { return JobFunctionsWith(collect::ProductJobSettings()); }

JobFunctions JobFunctionsWith(collect::JobSettings settings) {
    // Each run tells its own wait window, so the hook is made per run.
    const auto reporting = [settings](const StepReporter& report) {
        collect::JobSettings run = settings;
        run.progress = [&report](const collect::StepProgress& step) { report(step.number); };
        return run;
    };
    return JobFunctions{
        .sign_up =
            [reporting](std::unique_ptr<records::SignUpRecord> record, records::ResultText& result,
                        const StepReporter& report) {
                collect::SignUpJob(std::move(record), result, reporting(report));
            },
        .gadget_update =
            [reporting](std::unique_ptr<records::GadgetRecord> record, records::ResultText& result,
                        const StepReporter& report) {
                collect::GadgetJob(std::move(record), result, reporting(report));
            },
        .sign_up_steps = collect::kSignUpJobSteps,
        .gadget_update_steps = collect::kGadgetJobSteps,
    };
}

}  // namespace velmo::app

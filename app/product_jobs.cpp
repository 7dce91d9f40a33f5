#include "app/product_jobs.h"

#include "collect/gadget_job.h"
#include "collect/signup_job.h"

namespace velmo::app {

JobFunctions ProductJobFunctions() { return JobFunctionsWith(ProductJobSettings()); }

JobFunctions JobFunctionsWith(JobSettings settings) {
    // Each run tells its own wait window, so the hook is made per run.
    const auto reporting = [settings](const StepReporter& report) {
        JobSettings run = settings;
        run.progress = [&report](const StepProgress& step) { report(step.number); };
        return run;
    };
    return JobFunctions{
        .sign_up = [reporting](std::unique_ptr<SignUpRecord> record, ResultText& result,
                               const StepReporter& report) { SignUpJob(std::move(record), result, reporting(report)); },
        .gadget_update = [reporting](
                             std::unique_ptr<GadgetRecord> record, ResultText& result,
                             const StepReporter& report) { GadgetJob(std::move(record), result, reporting(report)); },
        .sign_up_steps = kSignUpJobSteps,
        .gadget_update_steps = kGadgetJobSteps,
    };
}

}  // namespace velmo::app

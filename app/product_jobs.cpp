#include "app/product_jobs.h"

#include "collect/gadget_job.h"
#include "collect/job_settings.h"
#include "collect/signup_job.h"

namespace velmo::app {

JobFunctions ProductJobFunctions() {
    return JobFunctions{
        .sign_up = [](std::unique_ptr<SignUpRecord> record,
                      ResultText& result) { SignUpJob(std::move(record), result, ProductJobSettings()); },
        .gadget_update = [](std::unique_ptr<GadgetRecord> record,
                            ResultText& result) { GadgetJob(std::move(record), result, ProductJobSettings()); },
    };
}

}  // namespace velmo::app

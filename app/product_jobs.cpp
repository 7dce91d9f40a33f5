#include "app/product_jobs.h"

#include "collect/gadget_job.h"
#include "collect/signup_job.h"

namespace velmo::app {

JobFunctions ProductJobFunctions() { return JobFunctionsWith(ProductJobSettings()); }

JobFunctions JobFunctionsWith(JobSettings settings) {
    return JobFunctions{
        .sign_up = [settings](std::unique_ptr<SignUpRecord> record,
                              ResultText& result) { SignUpJob(std::move(record), result, settings); },
        .gadget_update = [settings](std::unique_ptr<GadgetRecord> record,
                                    ResultText& result) { GadgetJob(std::move(record), result, settings); },
    };
}

}  // namespace velmo::app

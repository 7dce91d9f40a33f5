#include "collect/job_progress.h"

namespace velmo {

void JobProgress::Begin(std::string_view step_name) {
    ++number_;
    if (hook_) {
        hook_(StepProgress{number_, total_, step_name});
    }
}

}  // namespace velmo

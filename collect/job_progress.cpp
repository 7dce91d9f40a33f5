#include "collect/job_progress.h"

#include <algorithm>

namespace velmo::collect {

void JobProgress::Begin(std::string_view step_name) {
    const auto listed = std::find(steps_.begin(), steps_.end(), step_name);
    // A name missing from the list still counts as the next step.
    number_ = listed != steps_.end() ? static_cast<int>(listed - steps_.begin()) + 1 : number_ + 1;
    if (hook_) {
        hook_(StepProgress{number_, static_cast<int>(steps_.size()), listed != steps_.end() ? *listed : step_name});
    }
}

}  // namespace velmo::collect

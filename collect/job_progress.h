#pragma once

#include <functional>
#include <span>
#include <string_view>

namespace velmo::collect {

struct StepProgress {
    int number;
    int total;
    std::string_view name;
};

using ProgressHook = std::function<void(const StepProgress&)>;

// Numbers a job's steps by their place in the job's list of steps and tells
// the settings' progress hook as each starts. Steps that a job passes over
// keep their numbers, so the last step is always numbered as the total.
class JobProgress {
public:
    JobProgress(const ProgressHook& hook, std::span<const std::string_view> steps) : hook_(hook), steps_(steps) {}

    // `step_name` is one of the list's names; the hook gets the list's own
    // text, which outlives the job.
    void Begin(std::string_view step_name);

private:
    const ProgressHook& hook_;
    std::span<const std::string_view> steps_;
    int number_ = 0;
};

}  // namespace velmo::collect

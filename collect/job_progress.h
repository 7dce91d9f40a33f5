#pragma once

#include <functional>
#include <string_view>

namespace velmo {

struct StepProgress {
    int number;
    int total;
    std::string_view name;
};

using ProgressHook = std::function<void(const StepProgress&)>;

// Numbers a job's steps as they start and tells the settings' progress hook.
class JobProgress {
public:
    JobProgress(const ProgressHook& hook, int total) : hook_(hook), total_(total) {}

    void Begin(std::string_view step_name);
    // Steps that a job passes over keep their numbers, so the last step is
    // always numbered as the total.
    void Skip(int steps) { number_ += steps; }

private:
    const ProgressHook& hook_;
    int total_;
    int number_ = 0;
};

}  // namespace velmo

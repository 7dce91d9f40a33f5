#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <span>
#include <string_view>

namespace velmo::app {

// Told the number of each step as it starts, counted from 1 in the list of
// steps.
using StepReporter = std::function<void(int step_number)>;

// What the work tells the wait window from its worker thread.
struct WorkProgress {
    // Names the steps that `report` numbers, as soon as the work knows them;
    // the list must outlive the wait window's loop.
    std::function<void(std::span<const std::string_view> steps)> name_steps;
    StepReporter report;
};

// When the wait window shows: at once, or only when the work reports its
// first step, so that quick work that may turn slow shows nothing.
enum class WaitWindowShows { kAtOnce, kAtFirstStep };

// Runs `work` on a worker thread while the wait window shows over `owner`,
// naming the running step from the steps the work names, and keeps the user
// interface alive until the work has ended. `pause` lets the wait window show
// before the work starts. False, with the work not run, when no worker thread
// or wait window could be made.
bool RunBehindWaitWindow(HWND owner, std::chrono::milliseconds pause,
                         const std::function<void(const WorkProgress&)>& work,
                         WaitWindowShows shows = WaitWindowShows::kAtOnce);

}  // namespace velmo::app

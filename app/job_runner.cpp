#include "app/job_runner.h"

#include "app/background_work.h"
#include "app/message_box.h"

namespace velmo::app {

using records::GadgetRecord;
using records::ResultText;
using records::SignUpRecord;

namespace {

constexpr wchar_t kErrorMessage[] = L"An error occurred.";

template <typename Record>
std::unique_ptr<Record> Take(JobInput& data) {
    auto* record = std::get_if<std::unique_ptr<Record>>(&data);
    return record ? std::move(*record) : nullptr;
}

void Dispatch(JobKind kind, JobInput& data, ResultText& result, const JobFunctions& jobs, const StepReporter& report) {
    switch (kind) {
    case kSignUpJob: jobs.sign_up(Take<SignUpRecord>(data), result, report); return;
    case kPreRaceJob: OutputDebugStringW(L"- PreRace -"); return;
    case kPostRaceJob: OutputDebugStringW(L"- PostRace -"); return;
    case kGadgetUpdateJob: jobs.gadget_update(Take<GadgetRecord>(data), result, report); return;
    default: return;
    }
}

}  // namespace

void RunJob(HWND main_window, JobKind kind, JobInput input, const JobFunctions& jobs) {
    ResultText result;
    const auto steps = kind == kSignUpJob         ? jobs.sign_up_steps
                       : kind == kGadgetUpdateJob ? jobs.gadget_update_steps
                                                  : std::span<const std::string_view>();
    const bool ran = RunBehindWaitWindow(main_window, steps, jobs.pause_before_job, [&](const StepReporter& report) {
        Dispatch(kind, input, result, jobs, report);
    });
    if (!ran) {
        ShowMessage(main_window, kErrorMessage);
        return;
    }
    if (!result.Empty()) {
        ShowMessage(main_window, result.Wide());
    }
}

}  // namespace velmo::app

#include "app/job_runner.h"

#include "app/message_box.h"
#include "app/wait_window.h"
#include "win/handles.h"

namespace velmo::app {
namespace {

constexpr wchar_t kErrorMessage[] = L"An error occurred.";

struct JobRecord {
    JobKind kind;
    JobInput data;
    ResultText* result;
    JobFunctions jobs;
    // Set before the worker is resumed: the notice goes to this handle, so it
    // cannot be lost however quickly the job ends. Without a wait window the
    // job does not run, since nothing could show that it ends.
    HWND wait_window = nullptr;
};

template <typename Record>
std::unique_ptr<Record> Take(JobInput& data) {
    auto* record = std::get_if<std::unique_ptr<Record>>(&data);
    return record ? std::move(*record) : nullptr;
}

void Dispatch(JobRecord& job) {
    // Only the number crosses threads: the wait window owns the names.
    const StepReporter report = [wait_window = job.wait_window](int number) {
        PostMessageW(wait_window, kJobStepMessage, static_cast<WPARAM>(number), 0);
    };
    switch (job.kind) {
    case kSignUpJob: job.jobs.sign_up(Take<SignUpRecord>(job.data), *job.result, report); return;
    case kPreRaceJob: OutputDebugStringW(L"- PreRace -"); return;
    case kPostRaceJob: OutputDebugStringW(L"- PostRace -"); return;
    case kGadgetUpdateJob: job.jobs.gadget_update(Take<GadgetRecord>(job.data), *job.result, report); return;
    default: return;
    }
}

DWORD WINAPI Worker(void* argument) noexcept {
    std::unique_ptr<JobRecord> job(static_cast<JobRecord*>(argument));
    if (!job || !job->wait_window) {
        return 0;
    }
    Sleep(static_cast<DWORD>(job->jobs.pause_before_job.count()));
    // The jobs report their failures in the result text; anything they let
    // through must still not keep the wait window open.
    try {
        Dispatch(*job);
    } catch (...) {
    }
    PostMessageW(job->wait_window, kJobFinishedMessage, 0, 0);
    return 0;
}

}  // namespace

void RunJob(HWND main_window, JobKind kind, JobInput input, const JobFunctions& jobs) {
    auto result = std::make_unique<ResultText>();
    auto job = std::make_unique<JobRecord>(JobRecord{kind, std::move(input), result.get(), jobs});
    JobRecord* handed_over = job.get();
    const win::ScopedHandle worker(CreateThread(nullptr, 0, Worker, handed_over, CREATE_SUSPENDED, nullptr));
    if (!worker) {
        ShowMessage(main_window, kErrorMessage);
        return;
    }
    job.release();
    SetThreadPriority(worker.Get(), THREAD_PRIORITY_NORMAL);
    bool waited = false;
    const auto steps = kind == kSignUpJob         ? jobs.sign_up_steps
                       : kind == kGadgetUpdateJob ? jobs.gadget_update_steps
                                                  : std::span<const std::string_view>();
    RunWaitWindowLoop(main_window, steps, [&](HWND wait_window) {
        handed_over->wait_window = wait_window;
        waited = wait_window != nullptr;
        ResumeThread(worker.Get());
    });
    // Normally the worker is past its notice already; should the loop end any
    // other way, the result text still belongs to the worker until it ends.
    WaitForSingleObject(worker.Get(), INFINITE);
    if (!waited) {
        ShowMessage(main_window, kErrorMessage);
        return;
    }
    if (!result->Empty()) {
        ShowMessage(main_window, result->Wide());
    }
}

}  // namespace velmo::app

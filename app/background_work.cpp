#include "app/background_work.h"

#include "app/wait_window.h"
#include "win/handles.h"

namespace velmo::app {
namespace {

struct WorkRecord {
    const std::function<void(const WorkProgress&)>& work;
    std::chrono::milliseconds pause;
    // Set before the worker is resumed: the notice goes to this handle, so it
    // cannot be lost however quickly the work ends. Without a wait window the
    // work does not run, since nothing could show that it ends.
    HWND wait_window = nullptr;
};

DWORD WINAPI Worker(void* argument) noexcept {
    const auto& record = *static_cast<const WorkRecord*>(argument);
    if (!record.wait_window) {
        return 0;
    }
    Sleep(static_cast<DWORD>(record.pause.count()));
    // Posted in order, so the names are there before the first number.
    HWND wait_window = record.wait_window;
    const WorkProgress progress{
        .name_steps =
            [wait_window](std::span<const std::string_view> steps) {
                PostMessageW(wait_window, kJobStepsMessage, steps.size(), reinterpret_cast<LPARAM>(steps.data()));
            },
        .report =
            [wait_window](int number) { PostMessageW(wait_window, kJobStepMessage, static_cast<WPARAM>(number), 0); },
    };
    // The work reports its failures its own way; anything it lets through
    // must still not keep the wait window open.
    try {
        record.work(progress);
    } catch (...) {
    }
    PostMessageW(wait_window, kJobFinishedMessage, 0, 0);
    return 0;
}

}  // namespace

bool RunBehindWaitWindow(HWND owner, std::chrono::milliseconds pause,
                         const std::function<void(const WorkProgress&)>& work, WaitWindowShows shows) {
    WorkRecord record{work, pause};
    const win::ScopedHandle worker(CreateThread(nullptr, 0, Worker, &record, CREATE_SUSPENDED, nullptr));
    if (!worker) {
        return false;
    }
    SetThreadPriority(worker.Get(), THREAD_PRIORITY_NORMAL);
    RunWaitWindowLoop(
        owner,
        [&](HWND wait_window) {
            record.wait_window = wait_window;
            ResumeThread(worker.Get());
        },
        shows == WaitWindowShows::kAtOnce);
    // Normally the worker is past its notice already; should the loop end any
    // other way, the record still belongs to the worker until it ends.
    WaitForSingleObject(worker.Get(), INFINITE);
    return record.wait_window != nullptr;
}

}  // namespace velmo::app

#include "win/child_process.h"

#include "win/replaceable.h"

namespace velmo::win {
namespace {

Replaceable<ProcessCreator> process_creator{&CreateProcessW};

}  // namespace

ProcessCreator ReplaceProcessCreator(ProcessCreator creator) { return process_creator.Replace(creator); }

ScopedHandle KillOnCloseJob() {
    ScopedHandle job(CreateJobObjectW(nullptr, nullptr));
    if (!job) {
        return job;
    }
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(job.Get(), JobObjectExtendedLimitInformation, &limits, sizeof(limits))) {
        return {};
    }
    return job;
}

std::optional<ChildProcess> StartInJob(std::initializer_list<HANDLE> jobs, const std::wstring& program,
                                       const std::wstring& arguments, STARTUPINFOW& startup) {
    startup.cb = sizeof(startup);
    const bool inherit = (startup.dwFlags & STARTF_USESTDHANDLES) != 0;
    // CreateProcessW may write into the command line.
    std::wstring command_line = L"\"" + program + L"\"";
    if (!arguments.empty()) {
        command_line += L" " + arguments;
    }
    PROCESS_INFORMATION created{};
    if (!process_creator.Get()(program.c_str(), command_line.data(), nullptr, nullptr, inherit,
                               CREATE_NO_WINDOW | CREATE_SUSPENDED, nullptr, nullptr, &startup, &created)) {
        return std::nullopt;
    }
    ChildProcess child{ScopedHandle(created.hProcess), ScopedHandle(created.hThread)};
    // Outside a job it still runs, as it would where jobs cannot be made;
    // where jobs cannot nest (before Windows 8) it stays in the outer one.
    for (const HANDLE job : jobs) {
        if (job) {
            AssignProcessToJobObject(job, created.hProcess);
        }
    }
    ResumeThread(created.hThread);
    return child;
}

}  // namespace velmo::win

#include "app/update_schedule.h"

#include <windows.h>

#include "app/credentials.h"
#include "schedule/local_time.h"
#include "schedule/task_xml.h"
#include "win/program_file.h"
#include "win/registry.h"
#include "win/user_sid.h"
#include "win/wide_text.h"

namespace velmo::app {
namespace {

constexpr wchar_t kTaskMissing[] = L"The update on its own was removed from Task Scheduler. Save to set it again.";
constexpr wchar_t kNoAccount[] = L"Windows did not name your account.";

std::wstring TaskFolder() { return win::WideFromUtf8(schedule::TaskFolder()); }

std::wstring TaskName(const std::wstring& user_sid) {
    return win::WideFromUtf8(schedule::TaskName(win::Utf8FromWide(user_sid)));
}

std::wstring SaveRefused(const std::wstring& reason) {
    return L"Task Scheduler did not take the update on its own: " + reason;
}

std::wstring TurnOffRefused(const std::wstring& reason) {
    return L"Task Scheduler did not remove the update on its own: " + reason;
}

std::wstring OtherProgram(const std::wstring& program) {
    return L"The update on its own starts " + program + L". Save to have it start this copy of VelmoAnalyzer.";
}

bool SamePath(const std::wstring& one, const std::wstring& other) {
    return CompareStringOrdinal(one.c_str(), static_cast<int>(one.size()), other.c_str(),
                                static_cast<int>(other.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

std::optional<schedule::Schedule> RecordedSchedule() {
    const std::optional<std::wstring> record =
        win::ReadRegistryText(HKEY_CURRENT_USER, kCredentialsKey, kScheduleValue);
    if (!record) {
        return std::nullopt;
    }
    return schedule::ParseScheduleRecord(win::Utf8FromWide(*record));
}

ScheduleStanding ReadScheduleStanding(const TaskSchedulerCalls& tasks) {
    ScheduleStanding standing{RecordedSchedule(), {}};
    const std::wstring user_sid = win::CurrentUserSid();
    if (!standing.schedule || user_sid.empty()) {
        return standing;
    }
    const win::FoundTask found = tasks.find_task(TaskFolder(), TaskName(user_sid));
    // Task Scheduler that cannot answer now says nothing against the record.
    if (!found.answer.Succeeded()) {
        return standing;
    }
    if (!found.exists) {
        standing.notice = kTaskMissing;
    } else if (found.program && !SamePath(*found.program, win::ProgramFile())) {
        standing.notice = OtherProgram(*found.program);
    }
    return standing;
}

std::optional<std::wstring> SaveSchedule(const schedule::Schedule& schedule, const TaskSchedulerCalls& tasks) {
    const std::wstring user_sid = win::CurrentUserSid();
    if (user_sid.empty()) {
        return SaveRefused(kNoAccount);
    }
    const schedule::TaskOwner owner{win::Utf8FromWide(user_sid), win::Utf8FromWide(win::ProgramFile())};
    const std::string xml = schedule::TaskXml(schedule, owner, schedule::CurrentLocalTime());
    const win::TaskSchedulerAnswer answer =
        tasks.register_task(TaskFolder(), TaskName(user_sid), win::WideFromUtf8(xml));
    if (!answer.Succeeded()) {
        return SaveRefused(answer.reason);
    }
    const win::RegistryKey key = win::OpenOrCreateKey(kCredentialsKey);
    const std::wstring record = win::WideFromUtf8(schedule::ScheduleRecord(schedule));
    if (key) {
        RegSetValueExW(key.Get(), kScheduleValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(record.c_str()),
                       static_cast<DWORD>((record.size() + 1) * sizeof(wchar_t)));
    }
    return std::nullopt;
}

std::optional<std::wstring> TurnOffSchedule(const TaskSchedulerCalls& tasks) {
    const std::wstring user_sid = win::CurrentUserSid();
    if (user_sid.empty()) {
        return TurnOffRefused(kNoAccount);
    }
    const win::TaskSchedulerAnswer answer = tasks.delete_task(TaskFolder(), TaskName(user_sid));
    if (!answer.Succeeded()) {
        return TurnOffRefused(answer.reason);
    }
    const win::RegistryKey key = win::OpenOrCreateKey(kCredentialsKey);
    if (key) {
        RegDeleteValueW(key.Get(), kScheduleValue);
    }
    return std::nullopt;
}

}  // namespace velmo::app

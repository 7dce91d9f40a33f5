#include "tests/driver/refused_starts.h"

#include <atomic>

namespace velmo::test {
namespace {

std::atomic<DWORD> refusal{RefusedStarts::kEndsAtOnce};

BOOL WINAPI Refuse(LPCWSTR application, LPWSTR command_line, LPSECURITY_ATTRIBUTES process_attributes,
                   LPSECURITY_ATTRIBUTES thread_attributes, BOOL inherit, DWORD flags, LPVOID environment,
                   LPCWSTR folder, LPSTARTUPINFOW startup, LPPROCESS_INFORMATION created) {
    if (refusal != RefusedStarts::kEndsAtOnce) {
        SetLastError(refusal);
        return FALSE;
    }
    if (!CreateProcessW(application, command_line, process_attributes, thread_attributes, inherit, flags, environment,
                        folder, startup, created)) {
        return FALSE;
    }
    TerminateProcess(created->hProcess, 1);
    WaitForSingleObject(created->hProcess, INFINITE);
    return TRUE;
}

}  // namespace

RefusedStarts::RefusedStarts(DWORD error) {
    refusal = error;
    replaced_ = win::ReplaceProcessCreator(&Refuse);
}

RefusedStarts::~RefusedStarts() { win::ReplaceProcessCreator(replaced_); }

}  // namespace velmo::test

#pragma once

#include <windows.h>

#include "win/child_process.h"

namespace velmo::test {

// While it lives, Windows refuses every program the code under test starts,
// as an antivirus program or a policy does: CreateProcess fails with
// `error`, or, for kEndsAtOnce, the program is created and ended before it
// runs, as an antivirus program ends one it has just let start.
class RefusedStarts {
public:
    static constexpr DWORD kEndsAtOnce = ERROR_SUCCESS;

    explicit RefusedStarts(DWORD error);
    ~RefusedStarts();
    RefusedStarts(const RefusedStarts&) = delete;
    RefusedStarts& operator=(const RefusedStarts&) = delete;

private:
    win::ProcessCreator replaced_;
};

}  // namespace velmo::test

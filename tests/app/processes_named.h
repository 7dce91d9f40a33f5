#pragma once

#include <windows.h>
#include <tlhelp32.h>

#include <vector>

#include "win/handles.h"

namespace velmo::test {

// The running processes whose program file is `name`, in any case.
inline std::vector<PROCESSENTRY32W> ProcessesNamed(const wchar_t* name) {
    std::vector<PROCESSENTRY32W> found;
    const win::ScopedHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more; more = Process32NextW(snapshot.Get(), &entry)) {
        if (_wcsicmp(entry.szExeFile, name) == 0) {
            found.push_back(entry);
        }
    }
    return found;
}

}  // namespace velmo::test

#include "tests/app/command_lines.h"

#include <windows.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "win/handles.h"
#include "win/wide_text.h"

namespace velmo::test {
namespace {

using QueryProcess = NTSTATUS(NTAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);

template <typename Value>
bool ReadFrom(HANDLE process, const void* address, Value& value) {
    SIZE_T read = 0;
    return ReadProcessMemory(process, address, &value, sizeof(value), &read) && read == sizeof(value);
}

// Where Windows keeps it: the process's parameters, found from its PEB.
std::wstring CommandLineOf(DWORD process_id, QueryProcess query) {
    const win::ScopedHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, process_id));
    PROCESS_BASIC_INFORMATION basic{};
    PEB peb{};
    RTL_USER_PROCESS_PARAMETERS parameters{};
    if (!process || query(process.Get(), ProcessBasicInformation, &basic, sizeof(basic), nullptr) != 0 ||
        !ReadFrom(process.Get(), basic.PebBaseAddress, peb) ||
        !ReadFrom(process.Get(), peb.ProcessParameters, parameters)) {
        return {};
    }
    std::wstring line(parameters.CommandLine.Length / sizeof(wchar_t), L'\0');
    SIZE_T read = 0;
    ReadProcessMemory(process.Get(), parameters.CommandLine.Buffer, line.data(), parameters.CommandLine.Length, &read);
    line.resize(read / sizeof(wchar_t));
    return line;
}

}  // namespace

std::vector<std::wstring> WineCommandLines() {
    std::vector<std::wstring> lines;
    const auto query = reinterpret_cast<QueryProcess>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
    const win::ScopedHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more; more = Process32NextW(snapshot.Get(), &entry)) {
        if (std::wstring line = CommandLineOf(entry.th32ProcessID, query); !line.empty()) {
            lines.push_back(std::move(line));
        }
    }
    return lines;
}

// Each one's arguments apart by zeros, in the bytes they were given.
std::vector<std::wstring> HostCommandLines() {
    std::vector<std::wstring> lines;
    std::error_code error;
    for (const auto& process : std::filesystem::directory_iterator(L"Z:\\proc", error)) {
        const std::wstring name = process.path().filename().wstring();
        if (name.empty() || name.find_first_not_of(L"0123456789") != std::wstring::npos) {
            continue;
        }
        std::ifstream file(process.path() / L"cmdline", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        for (char& c : bytes) {
            c = c == '\0' ? ' ' : c;
        }
        if (!bytes.empty()) {
            lines.push_back(win::WideFromUtf8(bytes));
        }
    }
    return lines;
}

}  // namespace velmo::test

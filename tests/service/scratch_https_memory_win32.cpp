#include <windows.h>

#include "tests/service/scratch_https_memory.h"

namespace velmo::test {

ScratchHttpsMemory::ScratchHttpsMemory() : place_(L"Software\\VelmoAnalyzerTests\\HttpsMemory\\") {
    RegDeleteTreeW(HKEY_CURRENT_USER, place_.c_str());
}

ScratchHttpsMemory::~ScratchHttpsMemory() { RegDeleteTreeW(HKEY_CURRENT_USER, place_.c_str()); }

std::vector<std::string> TlsTestHosts() { return {"localhost"}; }

}  // namespace velmo::test

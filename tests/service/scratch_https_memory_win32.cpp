#include <windows.h>

#include <algorithm>

#include "tests/service/scratch_https_memory.h"
#include "win/registry.h"
#include "win/wide_text.h"

namespace velmo::test {
namespace {

constexpr wchar_t kValueName[] = L"HttpsServices";
constexpr BYTE kNotText[] = {0x6c, 0x00, 0x6f, 0xff, 0xfe};

void SetValue(const std::filesystem::path& place, DWORD type, const void* data, std::size_t size) {
    const win::RegistryKey key = win::OpenOrCreateKey(place.c_str());
    RegSetValueExW(key.Get(), kValueName, 0, type, static_cast<const BYTE*>(data), static_cast<DWORD>(size));
}

}  // namespace

ScratchHttpsMemory::ScratchHttpsMemory() : place_(L"Software\\VelmoAnalyzerTests\\HttpsMemory\\") {
    RegDeleteTreeW(HKEY_CURRENT_USER, place_.c_str());
}

ScratchHttpsMemory::~ScratchHttpsMemory() { RegDeleteTreeW(HKEY_CURRENT_USER, place_.c_str()); }

void ScratchHttpsMemory::WriteSingleText(const std::string& text) const {
    const std::wstring wide = win::WideFromUtf8(text);
    SetValue(place_, REG_SZ, wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
}

void ScratchHttpsMemory::MakeUnreadable() const { SetValue(place_, REG_BINARY, kNotText, sizeof kNotText); }

bool ScratchHttpsMemory::StillUnreadable() const {
    DWORD type = 0;
    BYTE stored[sizeof kNotText + 1] = {};
    DWORD size = sizeof stored;
    return RegGetValueW(HKEY_CURRENT_USER, place_.c_str(), kValueName, RRF_RT_ANY, &type, stored, &size) ==
               ERROR_SUCCESS &&
           type == REG_BINARY && size == sizeof kNotText && std::equal(stored, stored + size, kNotText);
}

std::vector<std::string> TlsTestHosts() { return {"localhost"}; }

}  // namespace velmo::test

#include <windows.h>

#include "service/https_memory.h"
#include "service/https_memory_store.h"
#include "win/registry.h"
#include "win/wide_text.h"

namespace velmo::service {
namespace {

constexpr wchar_t kValueName[] = L"HttpsServices";

}  // namespace

std::filesystem::path UserHttpsMemory() { return L"Software\\VelmoAnalyzer\\"; }

std::optional<std::vector<std::string>> ReadHttpsEntries(const std::filesystem::path& memory) {
    const std::optional<std::vector<std::wstring>> stored =
        win::ReadRegistryStrings(HKEY_CURRENT_USER, memory.c_str(), kValueName);
    if (!stored) {
        return std::nullopt;
    }
    std::vector<std::string> entries;
    for (const std::wstring& text : *stored) {
        entries.push_back(win::Utf8FromWide(text));
    }
    return entries;
}

bool WriteHttpsEntries(const std::filesystem::path& memory, const std::vector<std::string>& entries) {
    const win::RegistryKey key = win::OpenOrCreateKey(memory.c_str());
    if (!key) {
        return false;
    }
    std::vector<std::wstring> strings;
    for (const std::string& entry : entries) {
        strings.push_back(win::WidenAscii(entry.c_str()));
    }
    return win::WriteRegistryStrings(key.Get(), kValueName, strings);
}

}  // namespace velmo::service

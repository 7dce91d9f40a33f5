#include "tests/driver/scratch_chrome_places.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <utility>

#include "tests/driver/test_drivers.h"

namespace velmo::test {
namespace {

constexpr wchar_t kScratchKey[] = L"Software\\VelmoAnalyzerTest\\ChromePlaces";

// The environment variables Chrome's install folders are named by, and the
// folder each stands for on a 64-bit Windows.
const std::array<std::pair<const wchar_t*, const wchar_t*>, 4> kInstallRoots = {{
    {L"LOCALAPPDATA", L"AppData\\Local"},
    {L"ProgramFiles", L"Program Files"},
    {L"ProgramFiles(x86)", L"Program Files (x86)"},
    {L"ProgramW6432", L"Program Files"},
}};

void ReplaceAll(std::string& bytes, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = bytes.find(from, at)) != std::string::npos; at += to.size()) {
        bytes.replace(at, from.size(), to);
    }
}

std::string Utf16Bytes(const wchar_t* text) {
    return std::string(reinterpret_cast<const char*>(text), std::wcslen(text) * sizeof(wchar_t));
}

std::string Dword(DWORD value) { return std::string(reinterpret_cast<const char*>(&value), sizeof(value)); }

// The four numbers of a version such as "155.0.6900.40".
std::array<WORD, 4> Parts(const wchar_t* version) {
    std::array<WORD, 4> parts{};
    std::swscanf(version, L"%hu.%hu.%hu.%hu", &parts[0], &parts[1], &parts[2], &parts[3]);
    return parts;
}

std::string FixedVersion(const wchar_t* version) {
    const std::array<WORD, 4> parts = Parts(version);
    return Dword(MAKELONG(parts[1], parts[0])) + Dword(MAKELONG(parts[3], parts[2]));
}

}  // namespace

ScratchChromePlaces::ScratchChromePlaces() {
    for (const auto& [variable, folder] : kInstallRoots) {
        environment_.emplace_back(variable, (places_.Path() / folder).wstring());
    }
    environment_.emplace_back(L"PATH", OnPath().wstring());
    user_ = ScratchKey(L"\\User");
    machine_ = ScratchKey(L"\\Machine");
    EXPECT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, user_.Get()), ERROR_SUCCESS);
    EXPECT_EQ(RegOverridePredefKey(HKEY_LOCAL_MACHINE, machine_.Get()), ERROR_SUCCESS);
}

ScratchChromePlaces::~ScratchChromePlaces() {
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    user_ = win::RegistryKey();
    machine_ = win::RegistryKey();
    RegDeleteTreeW(HKEY_CURRENT_USER, kScratchKey);
}

win::RegistryKey ScratchChromePlaces::ScratchKey(const std::wstring& name) {
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, (kScratchKey + name).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                    nullptr);
    return win::RegistryKey(key);
}

void ScratchChromePlaces::Clear() const {
    RegDeleteTreeW(user_.Get(), nullptr);
    RegDeleteTreeW(machine_.Get(), nullptr);
    for (const auto& entry : std::filesystem::directory_iterator(places_.Path())) {
        std::filesystem::remove_all(entry.path());
    }
}

std::filesystem::path ScratchChromePlaces::Under(const wchar_t* root, const wchar_t* product) const {
    return places_.Path() / root / product / L"Application" / L"chrome.exe";
}

void ScratchChromePlaces::PutChrome(const std::filesystem::path& file, const wchar_t* version) {
    std::string bytes = FileBytes(StandInChrome());
    if (std::wcscmp(version, kStandInChromeBuiltVersion) != 0) {
        ASSERT_EQ(std::wcslen(version), std::wcslen(kStandInChromeBuiltVersion));
        ReplaceAll(bytes, Utf16Bytes(kStandInChromeBuiltVersion), Utf16Bytes(version));
        // The file and product versions, each as two DWORDs, after the fixed
        // block's signature and its structure version.
        const std::string built = FixedVersion(kStandInChromeBuiltVersion);
        const std::string wanted = FixedVersion(version);
        const std::size_t fixed = bytes.find(Dword(VS_FFI_SIGNATURE) + Dword(VS_FFI_STRUCVERSION));
        ASSERT_NE(fixed, std::string::npos);
        ASSERT_EQ(bytes.compare(fixed + 8, 16, built + built), 0);
        bytes.replace(fixed + 8, 16, wanted + wanted);
    }
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

void ScratchChromePlaces::NameInAppPaths(HKEY root, const std::filesystem::path& file) {
    const std::wstring text = file.wstring();
    RegSetKeyValueW(root, kAppPathKey, nullptr, REG_SZ, text.c_str(),
                    static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

}  // namespace velmo::test

#include <windows.h>

#include <array>
#include <cwchar>

#include "collect/installed_chrome.h"

namespace velmo::collect {

std::optional<int> InstalledChromeMajor() {
    std::array<wchar_t, 101> version{};
    DWORD size = static_cast<DWORD>(version.size() * sizeof(wchar_t));
    if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Google\\Chrome\\BLBeacon", L"version", RRF_RT_REG_SZ, nullptr,
                     version.data(), &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    wchar_t* end = nullptr;
    const long major = std::wcstol(version.data(), &end, 10);
    if (end == version.data() || major <= 0 || major > 100000) {
        return std::nullopt;
    }
    return static_cast<int>(major);
}

}  // namespace velmo::collect

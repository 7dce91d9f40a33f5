#include "app/driver_refusal.h"

#include <algorithm>
#include <array>
#include <optional>
#include <system_error>

namespace velmo::app {
namespace {

// Windows' own codes, which this toolchain's headers do not all name.
constexpr std::array<DWORD, 2> kAntivirusRefusals{
    225,  // ERROR_VIRUS_INFECTED
    226,  // ERROR_VIRUS_DELETED
};
constexpr std::array<DWORD, 10> kPolicyRefusals{
    786,   // ERROR_ACCESS_DISABLED_NO_SAFER_UI_BY_POLICY (software restriction)
    1260,  // ERROR_ACCESS_DISABLED_BY_POLICY (AppLocker, group policy)
    4551,  // ERROR_SYSTEM_INTEGRITY_POLICY_VIOLATION (application control)
    4556,  // ERROR_SYSTEM_INTEGRITY_REPUTATION_MALICIOUS (Smart App Control, from here on)
    4557,  // ERROR_SYSTEM_INTEGRITY_REPUTATION_PUA
    4558,  // ERROR_SYSTEM_INTEGRITY_REPUTATION_DANGEROUS_EXT
    4559,  // ERROR_SYSTEM_INTEGRITY_REPUTATION_OFFLINE
    4580,  // ERROR_SYSTEM_INTEGRITY_REPUTATION_UNFRIENDLY_FILE
    4581,  // ERROR_SYSTEM_INTEGRITY_REPUTATION_UNATTAINABLE
    4582,  // ERROR_SYSTEM_INTEGRITY_REPUTATION_EXPLICIT_DENY_FILE
};

template <std::size_t N>
bool OneOf(const std::array<DWORD, N>& codes, DWORD error) {
    return std::find(codes.begin(), codes.end(), error) != codes.end();
}

std::wstring AbsoluteName(const std::filesystem::path& file) {
    std::error_code ignored;
    return std::filesystem::absolute(file, ignored).wstring();
}

// What to ask of whoever refused the file `name`, when an antivirus program
// or a policy did.
std::optional<std::wstring> RefusalMessage(DWORD error, const std::wstring& name) {
    if (OneOf(kAntivirusRefusals, error)) {
        return L"ERROR: Your antivirus program did not let " + name +
               L" run. Ask it to allow this file (and to restore it, if it was put in quarantine), then try again.";
    }
    if (OneOf(kPolicyRefusals, error)) {
        return L"ERROR: A policy of this computer does not let " + name +
               L" run. Ask your administrator to allow this file, then try again.";
    }
    return std::nullopt;
}

}  // namespace

std::wstring DriverStartFailure(DWORD error, const std::filesystem::path& file) {
    return RefusalMessage(error, AbsoluteName(file)).value_or(L"ERROR: Failed to initialize WebDriver");
}

std::wstring HeldDriverFailure(const driver::HeldDriver& held, int chrome_major) {
    const std::wstring name = AbsoluteName(held.file);
    return RefusalMessage(held.system_error, name)
        .value_or(L"ERROR: The driver for Chrome " + std::to_wstring(chrome_major) +
                  L" was downloaded, but Windows or an antivirus program held " + name +
                  L". Wait a minute and try again; if this message comes back, ask your antivirus program to allow "
                  L"this file.");
}

}  // namespace velmo::app

#include "driver/driver_check.h"

#include "win/code_signature.h"
#include "win/program_output.h"

namespace velmo::driver {

std::optional<Version> AskDriverVersion(const std::filesystem::path& file, HANDLE job,
                                        std::chrono::milliseconds limit) {
    const auto output = win::RunForOutput(job, file.wstring(), L"--version", limit);
    return output ? VersionFromDriverOutput(*output) : std::nullopt;
}

CheckResult CheckDriver(const std::filesystem::path& file, const Version& version,
                        const std::optional<win::Sha256>& recorded, const DriverCheck& check) {
    win::ScopedHandle hold(CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    if (hold.Get() == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        hold.Release();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Refusal::kChanged
                                                                              : Refusal::kUnavailable;
    }
    const auto hash = win::Sha256OfFile(hold.Get());
    if (!hash) {
        return Refusal::kUnavailable;
    }
    if (recorded && *hash != *recorded) {
        return Refusal::kChanged;
    }
    const auto signature = win::CarriesSignature(hold.Get());
    if (!signature || (*signature && !win::SignedByPublisher(hold.Get(), file.c_str(), check.publisher))) {
        return Refusal::kUntrusted;
    }
    const auto answer = win::RunForOutput(check.job, file.wstring(), L"--version", check.version_limit);
    if (!answer) {
        return Refusal::kUnavailable;
    }
    if (VersionFromDriverOutput(*answer) != version) {
        return Refusal::kOtherVersion;
    }
    return CheckedDriver(file, std::move(hold), *hash);
}

}  // namespace velmo::driver

#include "driver/driver_check.h"

#include "win/code_signature.h"
#include "win/held_file.h"
#include "win/program_output.h"

namespace velmo::driver {

std::optional<Version> AskDriverVersion(const std::filesystem::path& file, HANDLE job,
                                        std::chrono::milliseconds limit) {
    const win::ProgramRun run = win::RunForOutput(job, file.wstring(), L"--version", limit);
    return run.output ? VersionFromDriverOutput(*run.output) : std::nullopt;
}

CheckResult CheckDriver(const std::filesystem::path& file, const Version& version,
                        const std::optional<win::Sha256>& recorded, const DriverCheck& check) {
    win::ScopedHandle hold = win::HoldForReading(file);
    if (!hold) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            return Refusal::kChanged;
        }
        return HeldDriver{.file = file, .hash = std::nullopt, .system_error = error};
    }
    const auto hash = win::Sha256OfFile(hold.Get());
    if (!hash) {
        return HeldDriver{.file = file, .hash = std::nullopt, .system_error = ERROR_SUCCESS};
    }
    if (recorded && *hash != *recorded) {
        return Refusal::kChanged;
    }
    const auto signature = win::CarriesSignature(hold.Get());
    if (!signature || (*signature && !win::SignedByPublisher(hold.Get(), file.c_str(), check.publisher))) {
        return Refusal::kUntrusted;
    }
    const win::ProgramRun answer = win::RunForOutput(check.job, file.wstring(), L"--version", check.version_limit);
    if (!answer.output) {
        return HeldDriver{.file = file, .hash = hash, .system_error = answer.start_error};
    }
    // An empty answer is as like as not a driver ended by an antivirus
    // program; only a driver that names another version is wrong for good.
    const auto named = VersionFromDriverOutput(*answer.output);
    if (!named) {
        return HeldDriver{.file = file, .hash = hash, .system_error = ERROR_SUCCESS};
    }
    if (*named != version) {
        return Refusal::kOtherVersion;
    }
    return CheckedDriver(file, std::move(hold), *hash);
}

}  // namespace velmo::driver

#include "driver/driver_check.h"

#include "win/code_signature.h"
#include "win/program_output.h"

namespace velmo::driver {

std::optional<Version> AskDriverVersion(const std::filesystem::path& file, HANDLE job,
                                        std::chrono::milliseconds limit) {
    const auto output = win::RunForOutput(job, file.wstring(), L"--version", limit);
    return output ? VersionFromDriverOutput(*output) : std::nullopt;
}

std::optional<CheckedDriver> CheckDriver(const std::filesystem::path& file, int major, const DriverCheck& check) {
    win::ScopedHandle hold(CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
    if (hold.Get() == INVALID_HANDLE_VALUE) {
        hold.Release();
        return std::nullopt;
    }
    if (!win::SignedByPublisher(hold.Get(), file.c_str(), check.publisher)) {
        return std::nullopt;
    }
    const auto version = AskDriverVersion(file, check.job, check.version_limit);
    if (!version || version->Major() != major) {
        return std::nullopt;
    }
    return CheckedDriver(file, std::move(hold));
}

}  // namespace velmo::driver

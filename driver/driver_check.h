#pragma once

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "driver/driver_version.h"
#include "win/handles.h"

namespace velmo::driver {

// What a driver must be before it runs, and the job its --version answer
// runs in.
struct DriverCheck {
    std::wstring publisher;
    HANDLE job = nullptr;
    std::chrono::milliseconds version_limit{5000};
};

// A driver file that passed every check, held open without write or delete
// sharing so that nothing can change it between the checks and its start.
class CheckedDriver {
public:
    CheckedDriver(std::filesystem::path file, win::ScopedHandle hold)
        : file_(std::move(file)), hold_(std::move(hold)) {}
    const std::filesystem::path& File() const { return file_; }

private:
    std::filesystem::path file_;
    win::ScopedHandle hold_;
};

// The driver's own answer to --version, run in `job` for at most `limit`.
std::optional<Version> AskDriverVersion(const std::filesystem::path& file, HANDLE job, std::chrono::milliseconds limit);

// Signed by the expected publisher through a trusted chain, and made for
// Chrome's `major`: the signature is checked before the file ever runs.
std::optional<CheckedDriver> CheckDriver(const std::filesystem::path& file, int major, const DriverCheck& check);

}  // namespace velmo::driver

#pragma once

#include <windows.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "driver/driver_version.h"
#include "win/file_hash.h"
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
    CheckedDriver(std::filesystem::path file, win::ScopedHandle hold, const win::Sha256& hash)
        : file_(std::move(file)), hold_(std::move(hold)), hash_(hash) {}
    const std::filesystem::path& File() const { return file_; }
    const win::Sha256& Hash() const { return hash_; }

private:
    std::filesystem::path file_;
    win::ScopedHandle hold_;
    win::Sha256 hash_;
};

// A driver that did not pass now but may at a later try, and so is kept:
// its file was locked or gone astray for a moment; Windows would not open or
// start it, as when an antivirus program or a policy refuses it; or its
// --version answer did not come in time or named no version, as when an
// antivirus program scans a new file on a busy computer, or ends it.
struct HeldDriver {
    std::filesystem::path file;
    // Its SHA-256, when its bytes were read and its signature passed.
    std::optional<win::Sha256> hash;
    // Why Windows did not open or start it; ERROR_SUCCESS when it did.
    DWORD system_error = ERROR_SUCCESS;
};

// Why a driver was refused for good.
enum class Refusal {
    // Not the bytes recorded when it was placed, or no longer there.
    kChanged,
    // It carries a signature that fails the checks, or is no program.
    kUntrusted,
    // Its --version answer names another version.
    kOtherVersion,
    // It lies behind a junction or symbolic link.
    kLink,
};

using CheckResult = std::variant<CheckedDriver, HeldDriver, Refusal>;

// The driver's own answer to --version, run in `job` for at most `limit`.
std::optional<Version> AskDriverVersion(const std::filesystem::path& file, HANDLE job, std::chrono::milliseconds limit);

// Whether `file` may run as the driver of `version`: its bytes are the
// `recorded` ones when a hash was recorded; a signature, where it carries
// one (Chrome for Testing's drivers carry none), is valid, chains to a
// trusted root and names the publisher; and its --version answer names
// `version` whole. Nothing of it runs before the hash and the signature pass.
CheckResult CheckDriver(const std::filesystem::path& file, const Version& version,
                        const std::optional<win::Sha256>& recorded, const DriverCheck& check);

}  // namespace velmo::driver

#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "records/gadget_record.h"

namespace velmo::cli {

enum class JobKind { kGadgets, kSignUp };

// What the command line asked for; unset addresses keep the build's.
struct CliOptions {
    JobKind job = JobKind::kGadgets;
    std::string user;
    bool help = false;
    std::optional<std::string> driver;
    std::optional<std::string> game_site;
    std::optional<std::string> service_host;
    std::optional<int> service_port;
    std::optional<int> service_https_port;
    bool dry_run = false;
    bool quiet = false;
};

// A command line that cannot be run; its text says why, in a few words.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The arguments after the program name. Throws UsageError.
CliOptions ParseCliOptions(const std::vector<std::string>& args);

// The usage text, naming the build's addresses as the defaults.
std::string UsageText();

// Why a credential is refused: "<what> is longer than N bytes".
std::string TooLongText(const std::string& what);

}  // namespace velmo::cli

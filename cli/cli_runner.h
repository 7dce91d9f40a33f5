#pragma once

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "collect/job_settings.h"

namespace velmo::cli {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitJobFailed = 1;
inline constexpr int kExitUsage = 2;

struct Console {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    // The password is then read with the echo off, after a prompt.
    bool in_is_terminal = false;
};

// Runs the command line (the arguments after the program name) with the
// base settings, which the options override, and returns the exit status.
int RunCli(const std::vector<std::string>& args, Console console,
           collect::JobSettings base = collect::ProductJobSettings());

}  // namespace velmo::cli

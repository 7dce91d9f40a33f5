#include "cli/cli_runner.h"

#include <chrono>
#include <cstdio>

#include <memory>
#include <optional>
#include <stdexcept>

#include "cli/cli_options.h"
#include "cli/gadget_record_printout.h"
#include "cli/password_input.h"
#include "collect/gadget_job.h"
#include "collect/signup_job.h"
#include "net/socket_library.h"
#include "records/text_field.h"

namespace velmo::cli {
namespace {

std::optional<std::string> ReadPassword(Console& console) {
    if (!console.in_is_terminal) {
        return ReadFirstLine(console.in);
    }
    console.err << "Password: " << std::flush;
    StandardInputEchoOff echo_off;
    auto password = ReadTerminalLine(console.in);
    console.err << '\n';
    return password;
}

void ApplyOptions(const CliOptions& options, collect::JobSettings& settings) {
    if (options.driver) {
        settings.driver_address = *options.driver;
    }
    if (options.game_site) {
        settings.game_site = *options.game_site;
    }
    if (options.service_host) {
        settings.service.host = *options.service_host;
    }
    if (options.service_port) {
        settings.service.port = *options.service_port;
    }
    if (options.service_https_port) {
        settings.service.https_port = *options.service_https_port;
    }
}

// One line per step as it starts: its number of the total, its name and
// the seconds since the job began.
collect::ProgressHook ProgressPrinter(std::ostream& err) {
    const auto start = std::chrono::steady_clock::now();
    return [&err, start](const collect::StepProgress& step) {
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.1f", elapsed.count());
        err << '[' << step.number << '/' << step.total << "] " << step.name << " (" << seconds << " s)" << std::endl;
    };
}

template <class Record>
std::unique_ptr<Record> RecordFor(const CliOptions& options, const std::string& password) {
    auto record = std::make_unique<Record>();
    records::CopyField(record->user_name, options.user);
    records::CopyField(record->password, password);
    return record;
}

int RunGadgets(const CliOptions& options, const std::string& password, const collect::JobSettings& settings,
               Console& console) {
    auto record = RecordFor<records::GadgetRecord>(options, password);
    records::ResultText result;
    if (options.dry_run) {
        collect::JobProgress progress(settings.progress, collect::kGadgetCollectSteps);
        if (!collect::CollectGadgets(*record, settings, result, progress)) {
            console.out << result.Utf8() << '\n';
            return kExitJobFailed;
        }
        PrintGadgetRecord(*record, console.out);
        return kExitSuccess;
    }
    const std::uint32_t status = collect::GadgetJob(std::move(record), result, settings);
    console.out << result.Utf8() << '\n';
    return status == 0 ? kExitSuccess : kExitJobFailed;
}

int RunSignUp(const CliOptions& options, const std::string& password, const collect::JobSettings& settings,
              Console& console) {
    records::ResultText result;
    const std::optional<service::Outcome> outcome =
        collect::SignUpJob(RecordFor<records::SignUpRecord>(options, password), result, settings);
    console.out << result.Utf8() << '\n';
    return outcome && outcome->Succeeded() ? kExitSuccess : kExitJobFailed;
}

int UsageFailure(Console& console, const std::string& problem) {
    console.err << "velmo-analyzer-cli: " << problem << "\n\n" << UsageText();
    return kExitUsage;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, Console console, collect::JobSettings base) {
    CliOptions options;
    try {
        options = ParseCliOptions(args);
    } catch (const UsageError& error) {
        return UsageFailure(console, error.what());
    }
    if (options.help) {
        console.out << UsageText();
        return kExitSuccess;
    }
    const std::optional<std::string> password = ReadPassword(console);
    if (!password) {
        return UsageFailure(console, "no password on standard input");
    }
    if (password->size() > records::kMaxCredentialBytes) {
        return UsageFailure(console, TooLongText("the password"));
    }

    ApplyOptions(options, base);
    base.progress = options.quiet ? collect::ProgressHook{} : ProgressPrinter(console.err);
    try {
        const net::SocketLibrary sockets;
        if (!sockets.started()) {
            throw std::runtime_error("the socket library could not be started");
        }
        return options.job == JobKind::kGadgets ? RunGadgets(options, *password, base, console)
                                                : RunSignUp(options, *password, base, console);
    } catch (const std::exception& error) {
        console.err << "velmo-analyzer-cli: " << error.what() << '\n';
        return kExitJobFailed;
    }
}

}  // namespace velmo::cli

#include "cli/cli_options.h"

#include <charconv>

#include "build_settings.h"

namespace velmo::cli {

using records::kMaxCredentialBytes;

namespace {

int ParsePort(const std::string& option, const std::string& text, int lowest) {
    int port = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (error != std::errc() || end != text.data() + text.size() || port < lowest || port > 65535) {
        throw UsageError(option + " needs a port number from " + std::to_string(lowest) + " to 65535");
    }
    return port;
}

std::string ParseGameSite(std::string text) {
    // The comparison minds case, so a scheme in capitals is refused.
    if (!text.starts_with("http://") && !text.starts_with("https://")) {
        throw UsageError("--game-site needs an address that starts with http:// or https://");
    }
    // Removes every slash at the end, so addresses that differ only in those give the same result.
    while (text.ends_with("/")) {
        text.pop_back();
    }
    return text;
}

}  // namespace

CliOptions ParseCliOptions(const std::vector<std::string>& args) {
    CliOptions options;
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        options.help = true;
        return options;
    }
    if (args.empty()) {
        throw UsageError("no job given");
    }
    if (args[0] == "gadgets") {
        options.job = JobKind::kGadgets;
    } else if (args[0] == "signup") {
        options.job = JobKind::kSignUp;
    } else {
        throw UsageError("unknown job '" + args[0] + "'");
    }

    bool password_stdin = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& option = args[i];
        const auto value = [&]() -> std::string {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                throw UsageError(option + " needs a value");
            }
            return args[++i];
        };
        if (option == "--user") {
            options.user = value();
        } else if (option == "--password-stdin") {
            password_stdin = true;
        } else if (option == "--driver") {
            options.driver = value();
        } else if (option == "--game-site") {
            options.game_site = ParseGameSite(value());
        } else if (option == "--service-host") {
            options.service_host = value();
        } else if (option == "--service-port") {
            options.service_port = ParsePort(option, value(), 1);
        } else if (option == "--service-https-port") {
            options.service_https_port = ParsePort(option, value(), 0);
        } else if (option == "--dry-run") {
            options.dry_run = true;
        } else if (option == "--quiet") {
            options.quiet = true;
        } else if (option == "--help" || option == "-h") {
            options.help = true;
        } else {
            throw UsageError("unknown option '" + option + "'");
        }
    }
    if (options.help) {
        return options;
    }
    if (options.user.empty()) {
        throw UsageError("--user is required");
    }
    if (options.user.size() > kMaxCredentialBytes) {
        throw UsageError(TooLongText("--user"));
    }
    if (!password_stdin) {
        throw UsageError("--password-stdin is required: the password is read from standard input");
    }
    if (options.dry_run && options.job != JobKind::kGadgets) {
        throw UsageError("--dry-run is for the gadgets job only");
    }
    return options;
}

std::string TooLongText(const std::string& what) {
    return what + " is longer than " + std::to_string(kMaxCredentialBytes) + " bytes";
}

std::string UsageText() {
    return std::string(
               "Usage:\n"
               "  velmo-analyzer-cli gadgets --user NAME --password-stdin [options]\n"
               "  velmo-analyzer-cli signup  --user NAME --password-stdin [options]\n"
               "\n"
               "gadgets reads the team's data from the game site and uploads it to the analyzer service;\n"
               "signup creates the player's account on the analyzer service from the game profile.\n"
               "The password is the first line of standard input (not echoed on a terminal).\n"
               "The user name and the password are at most ") +
           std::to_string(kMaxCredentialBytes) +
           " bytes of UTF-8 each.\n"
           "The analyzer service is asked over HTTPS first; once a service has answered over HTTPS,\n"
           "it is never asked in plain HTTP again, unless --service-https-port 0 turns HTTPS off.\n"
           "\n"
           "Options:\n"
           "  --driver HOST:PORT   browser driver (default localhost:9515)\n"
           "  --game-site URL      game site address (default " +
           build::kGameSite +
           ")\n"
           "  --service-host HOST  analyzer service host (default " +
           build::kServiceHost +
           ")\n"
           "  --service-port N     analyzer service port (default " +
           std::to_string(build::kServicePort) +
           ")\n"
           "  --service-https-port N\n"
           "                       analyzer service HTTPS port, tried first (default " +
           std::to_string(build::kServiceHttpsPort) +
           "; 0: HTTPS off, plain HTTP\n"
           "                       only, even for a service that answered over HTTPS)\n"
           "  --dry-run            gadgets only: collect and print the record, send nothing\n"
           "  --quiet              no progress lines on standard error\n"
           "\n"
           "Exit status: 0 success, 1 the job did not succeed, 2 usage error.\n";
}

}  // namespace velmo::cli

// Both requests' outcomes, HTTPS first, given any reply in any reads and any
// failure of the connection on each of the two ports, scripted apart (input:
// see ParseScript). The reply that decides, and so the outcome, is worked
// out here from the script and what the client read, by rules of this
// target's own: a reply over TLS that ended at its announced length or with
// the service's close_notify is whole; a whole one is the service's when
// its status line says 2xx and it holds a phrase of the request, and is
// then remembered; any other whole one is another site's. The plain port is
// reached only for a host never remembered, when the HTTPS attempt failed
// before the request went out or drew another site's reply; otherwise the
// TLS reply as it came decides, and with nothing at all there is no
// connection. The outcome is the last of the request's phrases that the
// deciding reply holds, the message its fixed text; the request went out as
// one GET with only the Host and Content-Length headers, each connection was
// closed, and a memory that cannot be read is never rewritten.

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "fuzz/scripted_socket.h"
#include "service/gadget_update_request.h"
#include "service/https_memory.h"
#include "service/service_connection.h"
#include "service/signup_request.h"

namespace {

using namespace velmo;
using namespace velmo::records;
using namespace velmo::service;

struct Expected {
    std::string_view phrase;  // empty for the outcomes no phrase gives
    Outcome outcome;
    std::string_view message;
};

namespace gadget = gadget_update_outcome;
// Position carries meaning. Row 0 is the outcome without a connection, row 1 the one for a reply
// that holds none of the phrases, and ExpectedOutcome takes both by index. Among the rows after
// them the later one wins: a reply holding both "Success" and "Invalid data format" ends as
// kBadData.
constexpr Expected kGadgetOutcomes[] = {
    {"", gadget::kNoConnection, "Unable to establish a connection. Check your internet connection."},
    {"", gadget::kOtherReply, "An error occurred."},
    {"Success", gadget::kSuccess, "Gadgets update completed."},
    {"Invalid version", gadget::kOutdatedClient,
     "You are using an outdated version. Download the latest version of Velmo Analyzer."},
    {"Invalid username/password", gadget::kWrongGamePassword,
     "Passwords do not match. If you have changed your Velmo password, click on the 'Signup' button to update your "
     "password."},
    {"Invalid data format", gadget::kBadData, "Invalid request format."},
    {"The race already exists in database", gadget::kRaceAlreadyStored, "The race already exists in database."},
};

namespace signup = signup_outcome;
// Follows the same row order as the table above, so rows 0 and 1 must stay in front, and moving a
// phrase changes which one wins.
constexpr Expected kSignUpOutcomes[] = {
    {"", signup::kNoConnection, "Unable to establish a connection. Check your internet connection."},
    {"", signup::kOtherReply, "An error occurred."},
    {"Invalid version", signup::kInvalidVersion, "An error occurred while communicating with the server."},
    {"Your account has been created", signup::kAccountCreated,
     "Your account has been created and a verification email has been sent to the email address linked to your "
     "Velmo account. Click on the confirmation link in that email to activate your account."},
    {"You have requested a change to your password.", signup::kPasswordChangeRequested,
     "You have requested a change to your password. In order to process this request, a verification email has "
     "been sent to the email address linked to your Velmo account. Click on the confirmation link in that email to "
     "change your password."},
    {"You have already created and activated your account.", signup::kAlreadyActivated,
     "You have already created and activated your account."},
};

constexpr char kHost[] = "127.0.0.1";

// A memory of this process's own, set for each request.
class FuzzMemory {
public:
    FuzzMemory()
        : place_(std::filesystem::temp_directory_path() / ("velmo-fuzz-https-" + std::to_string(getpid())) /
                 "https-services") {
        std::filesystem::create_directories(place_.parent_path());
    }
    ~FuzzMemory() {
        std::error_code ignored;
        std::filesystem::remove_all(place_.parent_path(), ignored);
    }

    const std::filesystem::path& Reset(const fuzz::ScriptInput& script) const {
        std::error_code ignored;
        std::filesystem::remove(place_, ignored);
        if (script.unreadable_memory) {
            std::filesystem::create_symlink(place_.filename(), place_);
        } else if (script.remembered) {
            RememberHttps(place_, kHost);
        }
        return place_;
    }

    // Still the link that leads to itself.
    bool StillUnreadable() const {
        std::error_code error;
        return std::filesystem::read_symlink(place_, error) == place_.filename();
    }

private:
    std::filesystem::path place_;
};

// What the searches see of a reply: up to its first zero byte.
std::string_view TextOf(const std::string& kept) { return std::string_view(kept.data(), std::strlen(kept.c_str())); }

// "HTTP/<version> 2xx", then a space or the status line's end.
bool SaysSuccess(std::string_view text) {
    std::string_view line = text;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            line = text.substr(0, i);
            break;
        }
    }
    const std::size_t first_space = line.find(' ');
    if (line.substr(0, 5) != "HTTP/" || first_space == std::string_view::npos) {
        return false;
    }
    std::string_view code = line.substr(first_space + 1);
    code = code.substr(0, code.find(' '));
    return code.size() == 3 && code[0] == '2' && code[1] >= '0' && code[1] <= '9' && code[2] >= '0' && code[2] <= '9';
}

// The outcome a reply's text gives: the last phrase of the list it holds.
template <std::size_t N>
const Expected& OutcomeOfText(std::string_view text, const Expected (&outcomes)[N]) {
    const Expected* decided = &outcomes[1];
    for (const Expected& candidate : outcomes) {
        if (!candidate.phrase.empty() && text.find(candidate.phrase) != std::string_view::npos) {
            decided = &candidate;
        }
    }
    return *decided;
}

template <std::size_t N>
bool HoldsAPhrase(std::string_view text, const Expected (&outcomes)[N]) {
    return !OutcomeOfText(text, outcomes).phrase.empty();
}

// What came of the HTTPS attempt, as the script and the client's reads show.
struct OverTls {
    // A session was started, so the request was handed to it.
    bool handed = false;
    std::string kept;
    bool whole = false;
    bool the_services = false;
};

template <std::size_t N>
OverTls WhatCameOverTls(const fuzz::ScriptInput& script, const Expected (&outcomes)[N]) {
    OverTls tls;
    const fuzz::ScriptedExchange& exchange = fuzz::TlsExchange();
    tls.handed = script.tls && script.tls->service.accepts;
    tls.kept = fuzz::KeptTlsReply(kReplyBufferSize);
    // Reading stops before the script's end only at an announced length.
    tls.whole = tls.handed && !tls.kept.empty() &&
                (exchange.reads_after_end == 0 || (script.tls->service.end == 0 && script.tls->service.close_notify));
    tls.the_services = tls.whole && SaysSuccess(TextOf(tls.kept)) && HoldsAPhrase(TextOf(tls.kept), outcomes);
    return tls;
}

void CheckRequest(const fuzz::ScriptedExchange& exchange, std::string_view script) {
    const std::string& request = exchange.request;
    if (request.empty()) {
        return;
    }
    const std::string start = "GET /" + std::string(script) + "?a0=28&a1=";
    constexpr std::string_view kEnd = " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n";
    FUZZ_CHECK(request.starts_with(start) && request.ends_with(kEnd), "the request is the GET of the script's query");
    FUZZ_CHECK(request.find("\r\n") == request.size() - kEnd.size() + std::string_view(" HTTP/1.1").size(),
               "the request line is one line");
}

template <std::size_t N>
void CheckOutcome(Outcome outcome, const ResultText& result, const Expected (&outcomes)[N], std::string_view name,
                  const fuzz::ScriptInput& script, const FuzzMemory& memory, const std::filesystem::path& place) {
    const fuzz::ScriptedExchange& plain = fuzz::LastExchange();
    const OverTls tls = WhatCameOverTls(script, outcomes);
    const bool remembered = script.remembered || script.unreadable_memory;
    const bool another_site = tls.whole && !tls.the_services;
    const bool in_plain = (!tls.handed || another_site) && !remembered;

    const Expected* expected = &outcomes[0];
    if (in_plain) {
        const std::string kept = fuzz::KeptReply(kReplyBufferSize);
        if (!plain.request.empty() && !kept.empty()) {
            expected = &OutcomeOfText(TextOf(kept), outcomes);
        }
    } else if (tls.handed && !another_site && !tls.kept.empty()) {
        expected = &OutcomeOfText(TextOf(tls.kept), outcomes);
    }
    FUZZ_CHECK(outcome == expected->outcome, "the last phrase the deciding reply holds decides the outcome");
    FUZZ_CHECK(result.Utf8() == expected->message, "the message is the outcome's fixed text");
    FUZZ_CHECK(fuzz::TlsExchange().opened == 1 && fuzz::TlsExchange().closed == 1,
               "every request tries HTTPS first, and closes that connection");
    FUZZ_CHECK(plain.opened == (in_plain ? 1 : 0) && plain.closed == plain.opened,
               "plain HTTP only for a host never remembered, before a request went over TLS or after another "
               "site's reply");
    FUZZ_CHECK(RemembersHttps(place, kHost) == (remembered || tls.the_services),
               "a host is remembered once the service's whole reply came over TLS");
    FUZZ_CHECK(!script.unreadable_memory || memory.StillUnreadable(),
               "a memory that cannot be read is never rewritten");
    CheckRequest(fuzz::TlsExchange(), name);
    CheckRequest(plain, name);
}

void ScriptBothPorts(const fuzz::ScriptInput& script) {
    fuzz::Script(script.plain.service,
                 script.tls ? std::optional(script.tls->service) : std::optional<fuzz::ScriptedService>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const FuzzMemory memory;
    const fuzz::ScriptInput script = fuzz::ParseScript(std::string_view(reinterpret_cast<const char*>(data), size));

    ScriptBothPorts(script);
    ServiceEndpoint service{kHost, fuzz::kPlainPort, std::nullopt, fuzz::kHttpsPort, memory.Reset(script)};
    auto gadgets = std::make_unique<GadgetRecord>();
    std::strcpy(gadgets->user_name, "fuzz.manager@velmo.test");
    ResultText gadget_result;
    CheckOutcome(SendGadgetUpdate(std::move(gadgets), gadget_result, service, LocalDayAndHour{1, 0}), gadget_result,
                 kGadgetOutcomes, "gadgetsupdate.php", script, memory, service.https_memory);

    ScriptBothPorts(script);
    service.https_memory = memory.Reset(script);
    auto signup = std::make_unique<SignUpRecord>();
    std::strcpy(signup->user_name, "fuzz.manager@velmo.test");
    ResultText signup_result;
    CheckOutcome(SendSignUp(std::move(signup), signup_result, service), signup_result, kSignUpOutcomes,
                 "registration.php", script, memory, service.https_memory);
    return 0;
}

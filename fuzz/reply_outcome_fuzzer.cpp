// Both requests' outcomes, given any reply in any reads and any failure of
// the connection (input: see ParseScript), HTTPS first. The outcome is one of
// the request's own, decided by the last of its phrases that the kept reply
// holds, or no connection when nothing came back; the message is the fixed
// text of that outcome; the request went out as one GET with only the Host
// and Content-Length headers, and each connection was closed. The reply that
// decides is the one over TLS when it holds a known phrase or its host was
// remembered, which then is never reached in plain HTTP; a host is
// remembered once its TLS reply holds a known phrase.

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

// A memory of this process's own, emptied for each request.
class FuzzMemory {
public:
    FuzzMemory()
        : place_(std::filesystem::temp_directory_path() / ("velmo-fuzz-https-" + std::to_string(getpid())) /
                 "https-services") {}
    ~FuzzMemory() {
        std::error_code ignored;
        std::filesystem::remove_all(place_.parent_path(), ignored);
    }

    const std::filesystem::path& Reset(bool remembered) const {
        std::error_code ignored;
        std::filesystem::remove(place_, ignored);
        if (remembered) {
            RememberHttps(place_, kHost);
        }
        return place_;
    }

private:
    std::filesystem::path place_;
};

template <std::size_t N>
const Expected& OutcomeOf(const fuzz::ScriptedExchange& exchange, const std::string& kept,
                          const Expected (&outcomes)[N]) {
    if (exchange.request.empty() || kept.empty()) {
        return outcomes[0];
    }
    const Expected* decided = &outcomes[1];
    for (const Expected& candidate : outcomes) {
        if (!candidate.phrase.empty() && ReplyText(kept).find(candidate.phrase) != std::string_view::npos) {
            decided = &candidate;
        }
    }
    return *decided;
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
void CheckOutcome(Outcome outcome, const ResultText& result, const Expected (&outcomes)[N], std::string_view script,
                  bool remembered, const std::filesystem::path& memory) {
    const fuzz::ScriptedExchange& tls = fuzz::TlsExchange();
    const fuzz::ScriptedExchange& plain = fuzz::LastExchange();
    const std::string kept_over_tls = fuzz::KeptTlsReply(kReplyBufferSize);
    const bool tls_counts = !OutcomeOf(tls, kept_over_tls, outcomes).phrase.empty();
    const bool over_tls = tls_counts || remembered;
    const Expected& expected = over_tls ? OutcomeOf(tls, kept_over_tls, outcomes)
                                        : OutcomeOf(plain, fuzz::KeptReply(kReplyBufferSize), outcomes);
    FUZZ_CHECK(outcome == expected.outcome, "the last phrase the deciding reply holds decides the outcome");
    FUZZ_CHECK(result.Utf8() == expected.message, "the message is the outcome's fixed text");
    FUZZ_CHECK(tls.opened == 1 && tls.closed == 1, "every request tries HTTPS first, and closes that connection");
    FUZZ_CHECK(plain.opened == (over_tls ? 0 : 1) && plain.closed == plain.opened,
               "plain HTTP only for a host never seen on HTTPS whose attempt failed");
    FUZZ_CHECK(RemembersHttps(memory, kHost) == over_tls, "a host is remembered once its TLS reply holds a phrase");
    CheckRequest(tls, script);
    CheckRequest(plain, script);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const FuzzMemory memory;
    const fuzz::ScriptInput script = fuzz::ParseScript(std::string_view(reinterpret_cast<const char*>(data), size));
    const auto tls = script.offers_tls ? std::optional(script.service) : std::nullopt;

    fuzz::Script(script.service, tls);
    ServiceEndpoint service{kHost, fuzz::kPlainPort, std::nullopt, fuzz::kHttpsPort, memory.Reset(script.remembered)};
    auto gadgets = std::make_unique<GadgetRecord>();
    std::strcpy(gadgets->user_name, "fuzz.manager@velmo.test");
    ResultText gadget_result;
    CheckOutcome(SendGadgetUpdate(std::move(gadgets), gadget_result, service, LocalDayAndHour{1, 0}), gadget_result,
                 kGadgetOutcomes, "gadgetsupdate.php", script.remembered, service.https_memory);

    fuzz::Script(script.service, tls);
    service.https_memory = memory.Reset(script.remembered);
    auto signup = std::make_unique<SignUpRecord>();
    std::strcpy(signup->user_name, "fuzz.manager@velmo.test");
    ResultText signup_result;
    CheckOutcome(SendSignUp(std::move(signup), signup_result, service), signup_result, kSignUpOutcomes,
                 "registration.php", script.remembered, service.https_memory);
    return 0;
}

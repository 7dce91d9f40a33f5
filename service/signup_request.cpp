#include "service/signup_request.h"

#include <optional>
#include <string>
#include <string_view>

#include "service/exchange_request.h"
#include "service/query.h"

namespace velmo {
namespace {

constexpr std::string_view kScript = "registration.php";

std::string SignUpQuery(const SignUpRecord& record) {
    Query query;
    query.AddInteger(record.manager_id);
    query.AddBase64Field(record.user_name);
    query.AddBase64Field(record.password);
    query.AddBase64Field(record.name);
    query.AddBase64Field(record.nation);
    query.AddBase64Field(record.email);
    return query.Text();
}

// Later phrases win over earlier ones.
Outcome OutcomeOfReply(std::string_view reply) {
    Outcome outcome = reply.find("Invalid version") != std::string_view::npos ? signup_outcome::kInvalidVersion
                                                                               : signup_outcome::kOtherReply;
    const struct {
        std::string_view phrase;
        Outcome outcome;
    } confirmations[] = {
        {"Your account has been created", signup_outcome::kAccountCreated},
        {"You have requested a change to your password.", signup_outcome::kPasswordChangeRequested},
        {"You have already created and activated your account.", signup_outcome::kAlreadyActivated},
    };
    for (const auto& confirmation : confirmations) {
        if (reply.find(confirmation.phrase) != std::string_view::npos) outcome = confirmation.outcome;
    }
    return outcome;
}

std::string_view MessageFor(Outcome outcome) {
    using namespace signup_outcome;
    if (outcome == kNoConnection) return "Unable to establish a connection. Check your internet connection.";
    if (outcome == kInvalidVersion) return "An error occurred while communicating with the server.";
    if (outcome == kAccountCreated) {
        return "Your account has been created and a verification email has been sent to the email address linked "
               "to your Velmo account. Click on the confirmation link in that email to activate your account.";
    }
    if (outcome == kPasswordChangeRequested) {
        return "You have requested a change to your password. In order to process this request, a verification "
               "email has been sent to the email address linked to your Velmo account. Click on the confirmation "
               "link in that email to change your password.";
    }
    if (outcome == kAlreadyActivated) return "You have already created and activated your account.";
    return "An error occurred.";
}

Outcome Exchange(const SignUpRecord& record, const ServiceEndpoint& service) {
    try {
        const std::optional<std::string> reply =
            ExchangeRequest(service, kScript, SignUpQuery(record), service.limits.value_or(kSignUpLimits));
        return reply ? OutcomeOfReply(ReplyText(*reply)) : signup_outcome::kNoConnection;
    } catch (...) {
        return signup_outcome::kNoConnection;
    }
}

}  // namespace

Outcome SendSignUp(std::unique_ptr<SignUpRecord> record, ResultText& result, const ServiceEndpoint& service) {
    const Outcome outcome = record ? Exchange(*record, service) : signup_outcome::kNoRecord;
    result.Write(MessageFor(outcome));
    return outcome;
}

}  // namespace velmo

#include "service/signup_request.h"

#include <string>
#include <string_view>

#include "service/query.h"
#include "service/reply_outcome.h"

namespace velmo::service {
namespace {

using namespace signup_outcome;
using records::ResultText;
using records::SignUpRecord;

constexpr PhraseOutcome kPhrases[] = {
    {"Invalid version", kInvalidVersion},
    {"Your account has been created", kAccountCreated},
    {"You have requested a change to your password.", kPasswordChangeRequested},
    {"You have already created and activated your account.", kAlreadyActivated},
};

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

std::string_view MessageFor(Outcome outcome) {
    if (outcome == kNoConnection) {
        return "Unable to establish a connection. Check your internet connection.";
    }
    if (outcome == kInvalidVersion) {
        return "An error occurred while communicating with the server.";
    }
    if (outcome == kAccountCreated) {
        return "Your account has been created and a verification email has been sent to the email address linked "
               "to your Velmo account. Click on the confirmation link in that email to activate your account.";
    }
    if (outcome == kPasswordChangeRequested) {
        return "You have requested a change to your password. In order to process this request, a verification "
               "email has been sent to the email address linked to your Velmo account. Click on the confirmation "
               "link in that email to change your password.";
    }
    if (outcome == kAlreadyActivated) {
        return "You have already created and activated your account.";
    }
    return "An error occurred.";
}

}  // namespace

Outcome SendSignUp(std::unique_ptr<SignUpRecord> record, ResultText& result, const ServiceEndpoint& service) {
    const Outcome outcome =
        record ? ExchangeForOutcome(
                     service, "registration.php", [&] { return SignUpQuery(*record); },
                     service.limits.value_or(kSignUpLimits), ReplyOutcomes{kNoConnection, kOtherReply, kPhrases})
               : kNoRecord;
    result.Write(MessageFor(outcome));
    return outcome;
}

}  // namespace velmo::service

/*
 * Tests SendSignUp over a loopback connection: a record goes in, the fake service keeps the raw
 * request, and its canned reply comes back as an Outcome and a result text. The query test looks
 * at the request, the phrase test at the code, success flag and message. The last two tests take
 * the paths where nothing reaches the fake, a null record and a refused port. The fixture builds a
 * new fake for each test, so recorded requests do not carry over between tests.
 */
#include "service/signup_request.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "net/socket_library.h"
#include "tests/support/fake_analyzer_service.h"
#include "tests/support/query_comparison.h"

namespace velmo::service {
namespace {

using records::ResultText;
using records::SignUpRecord;
using test::FakeAnalyzerService;
using test::FullReply;

class SendSignUpTest : public ::testing::Test {
protected:
    // Declared first, so it is constructed before the fake opens its listener and destroyed after
    // the fake has joined its thread.
    net::SocketLibrary sockets_;
    FakeAnalyzerService service_;
    ResultText result_;
};

std::unique_ptr<SignUpRecord> Record(std::int32_t manager_id, const char* user_name, const char* password,
                                     const char* name, const char* nation, const char* email) {
    auto record = std::make_unique<SignUpRecord>();
    record->manager_id = manager_id;
    std::strcpy(record->user_name, user_name);
    std::strcpy(record->password, password);
    std::strcpy(record->name, name);
    std::strcpy(record->nation, nation);
    std::strcpy(record->email, email);
    return record;
}

// Counts Content-Length from the body, so an empty body is sent as length 0. The status is 200
// even for the 404 page below, which leaves the body text as what tells the cases apart.
std::string Reply(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// a1 is the manager ID in decimal with its sign, and a2 to a6 are the Base64 of the text fields'
// bytes. The first password ends in d?>, which encodes to ZD8+, so this also shows that + and =
// enter the query without percent-encoding. An empty field still sends its parameter, as in a4=.
TEST_F(SendSignUpTest, SendsTheRecordAsTheRegistrationQuery) {
    struct Case {
        const char* name;
        std::unique_ptr<SignUpRecord> record;
        const char* query;
    } cases[] = {
        {"every field filled",
         Record(1234, "speedy", "pa+ss/word?>", "J\xc3\xbcrgen \xc3\x96lmann", "GB", "j.oelmann@example.org"),
         "a0=28&a1=1234&a2=c3BlZWR5&a3=cGErc3Mvd29yZD8+&a4=SsO8cmdlbiDDlmxtYW5u&a5=R0I="
         "&a6=ai5vZWxtYW5uQGV4YW1wbGUub3Jn"},
        {"nothing found on the profile", Record(1234, "racer", "s3cret", "", "", ""),
         "a0=28&a1=1234&a2=cmFjZXI=&a3=czNjcmV0&a4=&a5=&a6="},
        {"negative manager ID", Record(-17, "racer", "s3cret", "Lena Berg", "SE", ""),
         "a0=28&a1=-17&a2=cmFjZXI=&a3=czNjcmV0&a4=TGVuYSBCZXJn&a5=U0U=&a6="},
    };
    // Not const, because the record is moved out of its case.
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        SendSignUp(std::move(c.record), result_, service_.Endpoint());
        // The fake stores a request before it answers, so the request is there once the reply has
        // come back. RequestMatches keeps the credentials out of a failure, where EXPECT_EQ on the
        // strings would print them.
        EXPECT_TRUE(test::RequestMatches(service_.LastRequest(), "registration.php", "127.0.0.1", c.query));
    }
}

// Where two phrases occur, rank and not position decides: the already activated phrase stands
// first in both of its mixed replies and still gives 3932167. The match is case-sensitive, so
// "invalid version" gives 0 while "Invalid version" gives 2621446.
TEST_F(SendSignUpTest, TheLastKnownPhraseInTheReplyDecides) {
    const char* const created =
        "Your account has been created and a verification email has been sent to the email address linked to your "
        "Velmo account. Click on the confirmation link in that email to activate your account.";
    const char* const change_requested =
        "You have requested a change to your password. In order to process this request, a verification email has "
        "been sent to the email address linked to your Velmo account. Click on the confirmation link in that email "
        "to change your password.";
    const char* const already_activated = "You have already created and activated your account.";
    // Shared by an unrecognised reply (code 0) and a null record (code 1), so the code is needed
    // to tell them apart.
    const char* const error = "An error occurred.";
    struct Case {
        std::string reply;
        std::uint32_t code;
        const char* message;
        bool succeeded;
    } cases[] = {
        {Reply(""), 0, error, false},
        {Reply("<html>404 Not Found</html>"), 0, error, false},
        {Reply("invalid version"), 0, error, false},
        {Reply("Invalid version"), 2621446, "An error occurred while communicating with the server.", false},
        {Reply("Your account has been created"), 6553607, created, true},
        {Reply("You have requested a change to your password."), 6619143, change_requested, true},
        {Reply("You have already created and activated your account."), 3932167, already_activated, true},
        {Reply("Invalid version. Your account has been created"), 6553607, created, true},
        {Reply("You have already created and activated your account. Your account has been created"), 3932167,
         already_activated, true},
        {Reply("You have already created and activated your account. You have requested a change to your password."),
         3932167, already_activated, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        // Set before the send, as the fake copies its reply once it has read the request.
        service_.SetReply(FullReply(c.reply));
        const Outcome outcome = SendSignUp(Record(1, "racer", "s3cret", "", "", ""), result_, service_.Endpoint());
        EXPECT_EQ(outcome.Code(), c.code);
        EXPECT_EQ(outcome.Succeeded(), c.succeeded);
        EXPECT_EQ(result_.Utf8(), c.message);
    }
}

TEST_F(SendSignUpTest, WithoutARecordNothingIsSent) {
    const Outcome outcome = SendSignUp(nullptr, result_, service_.Endpoint());
    EXPECT_EQ(outcome.Code(), 1u);
    EXPECT_FALSE(outcome.Succeeded());
    EXPECT_EQ(result_.Utf8(), "An error occurred.");
    // LastRequest() would not do here: it is also empty when a connection was recorded that sent
    // no bytes.
    EXPECT_TRUE(service_.Requests().empty());
}

TEST_F(SendSignUpTest, AnUnreachableServiceGivesTheConnectionMessage) {
    ServiceEndpoint refused = service_.Endpoint();
    // The rest of the copied endpoint, host and waits, stays as in the other tests, so the port
    // alone causes the failure.
    refused.port = test::RefusedPort();
    const Outcome outcome = SendSignUp(Record(1, "racer", "s3cret", "", "", ""), result_, refused);
    EXPECT_EQ(outcome.Code(), 1048578u);
    EXPECT_FALSE(outcome.Succeeded());
    EXPECT_EQ(result_.Utf8(), "Unable to establish a connection. Check your internet connection.");
}

}  // namespace
}  // namespace velmo::service

#include "service/gadget_update_request.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "net/socket_library.h"
#include "service/gadget_update_query.h"
#include "tests/service/stand_in_resolver.h"
#include "tests/support/fake_analyzer_service.h"
#include "tests/support/query_comparison.h"

namespace velmo::service {
namespace {

using records::GadgetRecord;
using records::kCredentialFieldWidth;
using records::ResultText;
using std::chrono::milliseconds;
using test::FakeAnalyzerService;
using test::FakeReply;
using test::FullReply;

class SendGadgetUpdateTest : public ::testing::Test {
protected:
    net::SocketLibrary sockets_;
    FakeAnalyzerService service_;
    ResultText result_;
};

GadgetRecord HandFilledRecord() {
    return GadgetRecord{
        .manager_id = 4711,
        .user_name = "speedy",
        .password = "pa+ss/word?>",
        .division = 2,
        .group = 17,
        .tyre_supplier = 5,
        .forecast1_value = 23,
        .forecast1_rain = 1,
        .forecast2_value = 19,
        .forecast2_rain = 0,
        .race_forecast_average = -3,
        .driver_id = 99887766,
        .driver_skills = {100, 150, 61, 72, 33, 84, 45, 96, 27, 88, 19, 68, 31},
        .car_values = {101, 87, 95},
        .car_parts_level_average = 60.0 / 11,
        .car_parts_wear_average = 42,
        .car_parts = {{5, 12}, {6, 34}, {4, 56}, {7, 8}, {5, 90}, {3, 1}, {6, 23}, {5, 45}, {4, 67}, {6, 89}, {5, 0}},
        .technical_director_id = 555123,
        .technical_director_skills = {11, 22, 33, 44, 55, 66, 77, 88, 99},
        .staff_values = {12, 15, 9, 18, 20, 7, 14},
        .facility_levels = {3, 4, 5, 6, 7, 8, 9},
        .first_salary = 1234500 / 1e6,
        .second_salary = 2500500 / 1e6,
    };
}

std::string HandFilledQuery(LocalDayAndHour now) {
    return "a0=28&a1=4711&a2=c3BlZWR5&a3=cGErc3Mvd29yZD8+&a4=2&a5=17&a6=" + std::to_string(now.day) +
           "&a7=" + std::to_string(now.hour) +
           "&a8=5&a9=1&a10=23&a11=0&a12=19&a13=-3&a14=99887766"
           "&a15=100&a16=150&a17=61&a18=72&a19=33&a20=84&a21=45&a22=96&a23=27&a24=88&a25=19&a26=68&a27=31"
           "&a28=101&a29=87&a30=95&a31=5.5&a32=42"
           "&a33=5&a34=12&a35=6&a36=34&a37=4&a38=56&a39=7&a40=8&a41=5&a42=90&a43=3&a44=1"
           "&a45=6&a46=23&a47=5&a48=45&a49=4&a50=67&a51=6&a52=89&a53=5&a54=0"
           "&a55=555123&a56=11&a57=22&a58=33&a59=44&a60=55&a61=66&a62=77&a63=88&a64=99"
           "&a65=12&a66=15&a67=9&a68=18&a69=20&a70=7&a71=14"
           "&a72=3&a73=4&a74=5&a75=6&a76=7&a77=8&a78=9&a79=1.234&a80=2.501";
}

// The hour does not matter to the outcome tests.
constexpr LocalDayAndHour kAnyTime{1, 0};

std::string Reply(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

TEST_F(SendGadgetUpdateTest, SendsEveryFieldInOrderWithTheGivenDayAndHour) {
    constexpr LocalDayAndHour kNow{14, 9};
    const Outcome outcome =
        SendGadgetUpdate(std::make_unique<GadgetRecord>(HandFilledRecord()), result_, service_.Endpoint(), kNow);

    EXPECT_EQ(outcome, gadget_update_outcome::kSuccess);
    const auto matches =
        test::RequestMatches(service_.LastRequest(), "gadgetsupdate.php", "127.0.0.1", HandFilledQuery(kNow));
    EXPECT_TRUE(matches) << matches.message();
}

TEST(GadgetUpdateQuery, PrintsEachKindOfValueExactly) {
    struct Case {
        const char* parameter;
        void (*fill)(GadgetRecord&);
        const char* value;
    } cases[] = {
        {"a1", [](GadgetRecord& r) { r.manager_id = std::numeric_limits<std::int32_t>::min(); }, "-2147483648"},
        {"a14", [](GadgetRecord& r) { r.driver_id = std::numeric_limits<std::int32_t>::max(); }, "2147483647"},
        {"a13", [](GadgetRecord& r) { r.race_forecast_average = -41; }, "-41"},
        {"a6", [](GadgetRecord&) {}, "7"},
        {"a7", [](GadgetRecord&) {}, "23"},
        {"a55", [](GadgetRecord&) {}, "0"},
        {"a2", [](GadgetRecord&) {}, ""},
        {"a2", [](GadgetRecord& r) { std::strcpy(r.user_name, "a"); }, "YQ=="},
        {"a2", [](GadgetRecord& r) { std::strcpy(r.user_name, "ab"); }, "YWI="},
        {"a2", [](GadgetRecord& r) { std::strcpy(r.user_name, "abc"); }, "YWJj"},
        {"a2", [](GadgetRecord& r) { std::strcpy(r.user_name, "abcd"); }, "YWJjZA=="},
        {"a2", [](GadgetRecord& r) { std::strcpy(r.user_name, "???"); }, "Pz8/"},
        {"a3", [](GadgetRecord& r) { std::strcpy(r.password, ">?>"); }, "Pj8+"},
        {"a3", [](GadgetRecord& r) { std::memset(r.password, 'x', kCredentialFieldWidth - 1); },
         "eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHg="},
        {"a31", [](GadgetRecord&) {}, "0.0"},
        {"a31", [](GadgetRecord& r) { r.car_parts_level_average = 60.0 / 11; }, "5.5"},
        {"a31", [](GadgetRecord& r) { r.car_parts_level_average = 0.25; }, "0.2"},
        {"a31", [](GadgetRecord& r) { r.car_parts_level_average = 0.75; }, "0.8"},
        {"a31", [](GadgetRecord& r) { r.car_parts_level_average = 9.96; }, "10.0"},
        {"a31", [](GadgetRecord& r) { r.car_parts_level_average = -0.05; }, "-0.1"},
        {"a79", [](GadgetRecord&) {}, "0.000"},
        {"a79", [](GadgetRecord& r) { r.first_salary = 1234500 / 1e6; }, "1.234"},
        {"a79", [](GadgetRecord& r) { r.first_salary = 2500500 / 1e6; }, "2.501"},
        {"a79", [](GadgetRecord& r) { r.first_salary = 0.3125; }, "0.312"},
        {"a80", [](GadgetRecord& r) { r.second_salary = -2.0625; }, "-2.062"},
        {"a80", [](GadgetRecord& r) { r.second_salary = 12345678.9; }, "12345678.900"},
    };
    for (const auto& c : cases) {
        GadgetRecord record{};
        c.fill(record);
        EXPECT_TRUE(test::ParameterIs(GadgetUpdateQuery(record, LocalDayAndHour{7, 23}), c.parameter, c.value));
    }
}

TEST_F(SendGadgetUpdateTest, TheLastKnownPhraseInTheReplyDecides) {
    const char* const completed = "Gadgets update completed.";
    const char* const race_stored = "The race already exists in database.";
    const char* const bad_data = "Invalid request format.";
    struct Case {
        std::string reply;
        std::uint32_t code;
        const char* message;
    } cases[] = {
        {Reply("Success"), 0, completed},
        {"HTTP/1.1 200 OK\r\n\r\nSuccess", 0, completed},
        {Reply(""), 1, "An error occurred."},
        {Reply("success"), 1, "An error occurred."},
        {Reply("Invalid version"), 2621446,
         "You are using an outdated version. Download the latest version of Velmo Analyzer."},
        {Reply("Invalid username/password"), 2686982,
         "Passwords do not match. If you have changed your Velmo password, click on the 'Signup' button to update "
         "your password."},
        {Reply("Invalid data format"), 2752518, bad_data},
        {Reply("The race already exists in database"), 2818054, race_stored},
        {Reply("Success. The race already exists in database"), 2818054, race_stored},
        {Reply("The race already exists in database. Success"), 2818054, race_stored},
        {Reply("Invalid data format. Invalid version"), 2752518, bad_data},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        service_.SetReply(FullReply(c.reply));
        const Outcome outcome =
            SendGadgetUpdate(std::make_unique<GadgetRecord>(), result_, service_.Endpoint(), kAnyTime);
        EXPECT_EQ(outcome.Code(), c.code);
        EXPECT_EQ(outcome.Succeeded(), c.code == 0);
        EXPECT_EQ(result_.Utf8(), c.message);
    }
}

// The name server says at once that the name has no address, as this
// computer's own does when its answer is not lost on the way.
std::optional<net::Ipv4Address> NoSuchName(const std::string&) { return std::nullopt; }

TEST_F(SendGadgetUpdateTest, EveryFailedExchangeGivesTheConnectionMessage) {
    const test::StandInResolver resolver(&NoSuchName);
    const ServiceLimits limits{milliseconds(1000), milliseconds(500), milliseconds(15)};
    struct Case {
        const char* name;
        std::string host;
        bool refused_port;
        FakeReply reply;
        bool waits_out_time_limit;
    } cases[] = {
        {"refused port", "127.0.0.1", true, {}, false},
        {"unresolvable host", "analyzer.velmo.invalid", false, {}, false},
        {"service closing without a reply", "127.0.0.1", false, {{}, milliseconds(0), true}, false},
        {"service never answering", "127.0.0.1", false, {{}, milliseconds(0), false}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service_.SetReply(c.reply);
        ServiceEndpoint endpoint = service_.Endpoint(limits);
        endpoint.host = c.host;
        if (c.refused_port) {
            endpoint.port = test::RefusedPort();
        }

        const auto start = std::chrono::steady_clock::now();
        const Outcome outcome = SendGadgetUpdate(std::make_unique<GadgetRecord>(), result_, endpoint, kAnyTime);
        const auto elapsed = std::chrono::steady_clock::now() - start;

        EXPECT_EQ(outcome.Code(), 1048578u);
        EXPECT_EQ(result_.Utf8(), "Unable to establish a connection. Check your internet connection.");
        if (c.waits_out_time_limit) {
            EXPECT_GE(elapsed, limits.time_limit);
        } else {
            EXPECT_LT(elapsed, limits.time_limit);
        }
    }
}

TEST_F(SendGadgetUpdateTest, WithoutARecordNothingIsSent) {
    const Outcome outcome = SendGadgetUpdate(nullptr, result_, service_.Endpoint(), kAnyTime);
    EXPECT_EQ(outcome.Code(), 1u);
    EXPECT_EQ(result_.Utf8(), "An error occurred.");
    EXPECT_TRUE(service_.Requests().empty());
}

}  // namespace
}  // namespace velmo::service

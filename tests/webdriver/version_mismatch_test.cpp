#include "webdriver/version_mismatch.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tests/webdriver/fake_driver.h"
#include "tests/webdriver/mismatch_replies.h"
#include "webdriver/client.h"

namespace webdriver {
namespace {

using velmo::test::FakeDriver;
using velmo::test::kBothVersions;
using velmo::test::kDriverVersionOnly;
using velmo::test::ScriptedReply;
using velmo::test::StandardMismatchReply;

// The driver's reply to a new session and the versions read from its refusal.
struct MismatchCase {
    const char* name;
    ScriptedReply reply;
    std::optional<int> driver_major;
    std::optional<int> browser_major;
};

class MismatchReading : public ::testing::TestWithParam<MismatchCase> {};

TEST_P(MismatchReading, ReadsBothMajorsFromEitherDialectsRefusal) {
    const MismatchCase& mismatch = GetParam();
    FakeDriver driver;
    driver.Script("POST", "/session", mismatch.reply);
    std::optional<VersionMismatch> read;
    try {
        WebDriver(Capabilities(), Capabilities(), driver.Address());
        ADD_FAILURE() << "a session was made";
    } catch (const CommandFailedException& refusal) {
        read = ReadVersionMismatch(refusal);
    }
    ASSERT_EQ(read.has_value(), mismatch.driver_major.has_value());
    if (read) {
        EXPECT_EQ(read->driver_major, *mismatch.driver_major);
        EXPECT_EQ(read->browser_major, mismatch.browser_major);
    }
}

std::string WireRefusal(int status, const std::string& message) {
    return R"({"sessionId":"","status":)" + std::to_string(status) + R"(,"value":{"message":")" + message + R"("}})";
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, MismatchReading,
    ::testing::Values(
        MismatchCase{"WireProtocol", {200, WireRefusal(33, kBothVersions)}, 150, 156},
        MismatchCase{"WireProtocolServerError", {500, WireRefusal(33, kBothVersions)}, 150, 156},
        MismatchCase{"WireProtocolDriverOnly", {200, WireRefusal(33, kDriverVersionOnly)}, 150, std::nullopt},
        MismatchCase{"Standard", {500, StandardMismatchReply(kBothVersions)}, 150, 156},
        MismatchCase{"StandardDriverOnly", {500, StandardMismatchReply(kDriverVersionOnly)}, 150, std::nullopt},
        MismatchCase{"AnotherStatus", {200, WireRefusal(13, kBothVersions)}, std::nullopt, std::nullopt},
        MismatchCase{"AnotherError",
                     {500, R"({"value":{"error":"unknown error","message":")" + std::string(kBothVersions) + R"("}})"},
                     std::nullopt,
                     std::nullopt},
        MismatchCase{"AnotherReason",
                     {200, WireRefusal(33, "session not created\\nfrom unknown error: no chrome binary at /x")},
                     std::nullopt,
                     std::nullopt},
        MismatchCase{"NoVersionNumber",
                     {200, WireRefusal(33, "This version of ChromeDriver only supports Chrome version ")},
                     std::nullopt,
                     std::nullopt},
        MismatchCase{"VersionBeyondAnInt",
                     {200, WireRefusal(33, "only supports Chrome version 99999999999999999999")},
                     std::nullopt,
                     std::nullopt}),
    [](const ::testing::TestParamInfo<MismatchCase>& info) { return info.param.name; });

}  // namespace
}  // namespace webdriver

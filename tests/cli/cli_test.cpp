#include "cli/cli_runner.h"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "build_settings.h"
#include "cli/cli_options.h"
#include "cli/password_input.h"
#include "collect/gadget_job.h"
#include "collect/sign_in.h"
#include "tests/collect/browser_fixture.h"
#include "tests/collect/demo_account.h"
#include "tests/support/fake_analyzer_service.h"
#include "tests/support/test_peers.h"
#include "tests/webdriver/fake_driver.h"
#include "tests/webdriver/mismatch_replies.h"

namespace velmo::cli {
namespace {

using collect::JobSettings;
using collect::kGadgetJobSteps;
using collect::kLoginMessage;
using collect::ProductJobSettings;
using test::kDemoPassword;
using test::kDemoUser;

struct CliRun {
    int status;
    std::string out;
    std::string err;
};

// `base` supplies the settings that the options leave alone. Tests that reach the replica pass
// QuickSettings for its short pauses; the others keep the product settings.
CliRun RunWith(const std::vector<std::string>& args, const std::string& input,
               const JobSettings& base = ProductJobSettings()) {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunCli(args, Console{in, out, err}, base);
    return CliRun{status, out.str(), err.str()};
}

// `count` copies of a two-byte UTF-8 character.
std::string TwoByteCharacters(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        // Escaped bytes keep the text UTF-8 whatever encoding the source is read in. Each pass
        // adds two bytes, so 25 copies make 50.
        text += "\xc3\x9f";
    }
    return text;
}

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    // A part of the expected error text, not the whole of it.
    const char* problem;
};

// The input may stand for a password: a failure names only the case.
void PrintTo(const UsageCase& c, std::ostream* out) { *out << c.name; }

class UsageTest : public testing::TestWithParam<UsageCase> {};

// The problem and the usage both go to the error stream, and the output stays empty, so a caller
// that reads only the output does not take a usage text for a result.
TEST_P(UsageTest, ExitsWithTwoAndTellsTheProblemAndTheUsage) {
    const CliRun run = RunWith(GetParam().args, GetParam().input);
    EXPECT_EQ(run.status, kExitUsage);
    EXPECT_TRUE(run.out.empty());
    EXPECT_NE(run.err.find(GetParam().problem), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Usage:"), std::string::npos);
}

const std::string kSecret = "secret\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, UsageTest,
    testing::Values(
        UsageCase{"NoJob", {}, kSecret, "no job given"},
        UsageCase{"UnknownJob", {"upload", "--user", "u", "--password-stdin"}, kSecret, "unknown job 'upload'"},
        UsageCase{"NoUser", {"gadgets", "--password-stdin"}, kSecret, "--user is required"},
        UsageCase{"UserWithoutValue", {"gadgets", "--password-stdin", "--user"}, kSecret, "--user needs a value"},
        UsageCase{"LongUser",
                  {"gadgets", "--user", std::string(50, 'u'), "--password-stdin"},
                  kSecret,
                  "--user is longer than 49 bytes"},
        UsageCase{"LongUserOfTwoByteCharacters",
                  {"gadgets", "--user", TwoByteCharacters(25), "--password-stdin"},
                  kSecret,
                  "--user is longer than 49 bytes"},
        UsageCase{"NoPasswordStdin", {"gadgets", "--user", "u"}, kSecret, "--password-stdin is required"},
        UsageCase{"PortNotANumber",
                  {"signup", "--user", "u", "--password-stdin", "--service-port", "8o"},
                  kSecret,
                  "--service-port needs a port number"},
        UsageCase{"PortOutOfRange",
                  {"signup", "--user", "u", "--password-stdin", "--service-port", "65536"},
                  kSecret,
                  "--service-port needs a port number"},
        UsageCase{"HttpsPortNotANumber",
                  {"signup", "--user", "u", "--password-stdin", "--service-https-port", "https"},
                  kSecret,
                  "--service-https-port needs a port number from 0 to 65535"},
        UsageCase{"HttpsPortOutOfRange",
                  {"signup", "--user", "u", "--password-stdin", "--service-https-port", "-1"},
                  kSecret,
                  "--service-https-port needs a port number from 0 to 65535"},
        UsageCase{"GameSiteWithoutScheme",
                  {"gadgets", "--user", "u", "--password-stdin", "--game-site", "game.example"},
                  kSecret,
                  "--game-site needs an address"},
        UsageCase{"DryRunSignUp",
                  {"signup", "--user", "u", "--password-stdin", "--dry-run"},
                  kSecret,
                  "--dry-run is for the gadgets job only"},
        UsageCase{"UnknownOption",
                  {"gadgets", "--user", "u", "--password-stdin", "--password", "p"},
                  kSecret,
                  "unknown option '--password'"},
        UsageCase{"EmptyInput", {"gadgets", "--user", "u", "--password-stdin"}, "", "no password on standard input"},
        UsageCase{"LongPassword",
                  {"gadgets", "--user", "u", "--password-stdin"},
                  std::string(50, 'p') + "\n",
                  "the password is longer than 49 bytes"},
        UsageCase{"LongPasswordOfTwoByteCharacters",
                  {"gadgets", "--user", "u", "--password-stdin"},
                  TwoByteCharacters(25) + "\n",
                  "the password is longer than 49 bytes"}),
    [](const testing::TestParamInfo<UsageCase>& info) { return info.param.name; });

// What the window can send, the command line accepts: a credential of the
// most bytes goes on to the job, which here finds no driver.
TEST(UsageTest, CredentialsOfTheMostBytesGoOnToTheJob) {
    // Both credentials have exactly 49 bytes: 49 times one, and 24 times two plus one. Each serves
    // as user name and as password, so one run covers both limits.
    for (const std::string& credential : {std::string(49, 'a'), TwoByteCharacters(24) + "a"}) {
        const CliRun run = RunWith(
            {"gadgets", "--user", credential, "--password-stdin", "--driver", "127.0.0.1:1", "--dry-run", "--quiet"},
            credential + "\n");
        // A usage error would give kExitUsage, so this status shows that the arguments were
        // accepted. A failure prints only the size and leaves the credential out.
        EXPECT_EQ(run.status, kExitJobFailed) << credential.size() << " bytes";
        EXPECT_EQ(run.err.find("longer than"), std::string::npos) << credential.size() << " bytes";
    }
}

TEST(UsageTest, HelpPrintsTheUsageAndSucceeds) {
    const CliRun run = RunWith({"--help"}, "");
    EXPECT_EQ(run.status, kExitSuccess);
    EXPECT_NE(run.out.find("velmo-analyzer-cli gadgets --user NAME --password-stdin"), std::string::npos);
    EXPECT_NE(run.out.find("--service-https-port N"), std::string::npos);
}

TEST(OptionsTest, TheServicePortsTakeTheirNumbers) {
    struct Case {
        const char* option;
        const char* value;
        std::optional<int> CliOptions::*port;
        int expected;
    };
    for (const Case& c : {Case{"--service-port", "8080", &CliOptions::service_port, 8080},
                          Case{"--service-https-port", "8443", &CliOptions::service_https_port, 8443},
                          Case{"--service-https-port", "0", &CliOptions::service_https_port, 0}}) {
        const CliOptions options = ParseCliOptions({"signup", "--user", "u", "--password-stdin", c.option, c.value});
        EXPECT_EQ(options.*c.port, c.expected) << c.option << " " << c.value;
    }
}

TEST(ReadFirstLineTest, TakesTheFirstLineWithoutItsLineEnd) {
    struct Case {
        const char* input;
        std::optional<std::string> line;
    };
    // A first line with nothing in it gives an empty string, while input without a single byte
    // gives nullopt. A last line without a line end still counts, and a carriage return before the
    // line feed is dropped with it.
    for (const Case& c : {Case{"pit lane\nsecond\n", "pit lane"}, Case{"crlf\r\n", "crlf"}, Case{"no end", "no end"},
                          Case{"\n", ""}, Case{"", std::nullopt}}) {
        std::istringstream in(c.input);
        EXPECT_EQ(ReadFirstLine(in), c.line) << testing::PrintToString(std::string(c.input));
    }
}

// The runner against the fixture's chromedriver, the replica and a fake
// analyzer service, through its options.
class RunnerTest : public testing::Test {
protected:
    // ReplicaSite ends without a slash, so the one added here hands the runner an address with a
    // trailing slash. The port is read from the fixture's own service, so nothing has to agree on
    // a fixed number.
    std::vector<std::string> Args(const char* job, std::string_view scenario) const {
        return {job,
                "--user",
                kDemoUser,
                "--password-stdin",
                "--driver",
                test::PeerAddress("chromedriver"),
                "--game-site",
                test::ReplicaSite(scenario) + "/",
                "--service-host",
                "127.0.0.1",
                "--service-port",
                std::to_string(service_.port())};
    }

    // Looks in both streams. The failure text does not quote them, since that would put the
    // password into the test log.
    static testing::AssertionResult NeverShowsThePassword(const CliRun& run) {
        for (const std::string* text : {&run.out, &run.err}) {
            if (text->find(kDemoPassword) != std::string::npos) {
                return testing::AssertionFailure() << "the password appears in the output";
            }
        }
        return testing::AssertionSuccess();
    }

    // GoogleTest builds a new fixture for each test, so the recorded requests start empty and a
    // count covers one test alone.
    test::FakeAnalyzerService service_;
};

TEST_F(RunnerTest, AnUploadedTeamPrintsTheResultAndOneProgressLinePerStep) {
    const CliRun run = RunWith(Args("gadgets", "complete"), std::string(kDemoPassword) + "\n", test::QuickSettings());
    EXPECT_EQ(run.status, kExitSuccess);
    EXPECT_EQ(run.out, "Gadgets update completed.\n");
    // Exactly one request: a job that sent its record twice would fail here although the printed
    // result looks right.
    EXPECT_EQ(service_.Requests().size(), 1u);
    std::istringstream lines(run.err);
    std::string first;
    std::getline(lines, first);
    // The total comes from kGadgetJobSteps, so a step added there changes the expected text by
    // itself. getline drops the line feed, which lets the check below ask for the closing " s)" at
    // the very end; the time before it varies and is not compared.
    EXPECT_TRUE(first.starts_with("[1/" + std::to_string(kGadgetJobSteps.size()) + "] Start the browser session ("))
        << first;
    EXPECT_TRUE(first.ends_with(" s)")) << first;
    // The last step carries the total as its number, so the count must start at one and reach the
    // end.
    EXPECT_NE(run.err.find("[" + std::to_string(kGadgetJobSteps.size()) + "/" + std::to_string(kGadgetJobSteps.size()) +
                           "] Upload to the analyzer service ("),
              std::string::npos);
    EXPECT_TRUE(NeverShowsThePassword(run));
}

TEST_F(RunnerTest, ARefusedSignInExitsWithOneAndQuietPrintsNoProgress) {
    std::vector<std::string> args = Args("gadgets", "complete");
    args.push_back("--quiet");
    // The replica accepts only the demo account, so this password leads to a refused sign-in.
    const CliRun run = RunWith(args, "not the password\n", test::QuickSettings());
    EXPECT_EQ(run.status, kExitJobFailed);
    EXPECT_EQ(run.out, std::string(kLoginMessage) + "\n");
    // The refusal is the job's result and goes to the output; with --quiet nothing is left for the
    // error stream.
    EXPECT_TRUE(run.err.empty());
    EXPECT_TRUE(service_.Requests().empty());
}

TEST_F(RunnerTest, ADryRunPrintsTheRecordByNameAndSendsNothing) {
    std::vector<std::string> args = Args("gadgets", "complete");
    args.push_back("--dry-run");
    // This password line ends in a carriage return and a line feed. Were the carriage return kept,
    // the typed password would differ from the demo account's and the sign-in would fail.
    const CliRun run = RunWith(args, std::string(kDemoPassword) + "\r\n", test::QuickSettings());
    EXPECT_EQ(run.status, kExitSuccess);
    EXPECT_TRUE(service_.Requests().empty());
    // The line feed is part of each text, so that "group: 12" does not also match a value such as
    // 120.
    for (const char* line :
         {"manager ID: 123456\n", "user name: demo.manager@velmo.test\n", "group: 12\n", "race forecast average: 13\n",
          "driver motivation: 100\n", "car part 11: level 5, wear 9\n", "technical director skill 9: 18\n",
          "second salary (millions): 0.9805\n"}) {
        EXPECT_NE(run.out.find(line), std::string::npos) << line;
    }
    // Stricter than the check for the password itself: not even a line that names the field may be
    // printed.
    EXPECT_EQ(run.out.find("password"), std::string::npos);
    EXPECT_TRUE(NeverShowsThePassword(run));
}

TEST_F(RunnerTest, TheSignUpExitCodeFollowsTheServicesAnswer) {
    // This reply and the next both have HTTP status 200, so the different exit codes can come only
    // from the body.
    service_.SetReply(test::FullReply("HTTP/1.1 200 OK\r\n\r\nYou have already created and activated your account."));
    CliRun run = RunWith(Args("signup", "complete"), std::string(kDemoPassword) + "\n", test::QuickSettings());
    EXPECT_EQ(run.status, kExitSuccess);
    EXPECT_EQ(run.out, "You have already created and activated your account.\n");
    EXPECT_TRUE(NeverShowsThePassword(run));

    service_.SetReply(test::FullReply("HTTP/1.1 200 OK\r\n\r\nInvalid version"));
    run = RunWith(Args("signup", "complete"), std::string(kDemoPassword) + "\n", test::QuickSettings());
    EXPECT_EQ(run.status, kExitJobFailed);
    EXPECT_EQ(run.out, "An error occurred while communicating with the server.\n");
}

TEST(DriverMismatchTest, EitherJobPrintsWhichDriverToGetAndExitsWithOne) {
    test::FakeDriver driver;
    // The scripted reply stands in for a real driver, so the versions 150 and 156 in the message
    // do not depend on the Chrome of the test machine.
    driver.Script("POST", "/session", {200, test::WireMismatchReply(test::kBothVersions)});
    for (const char* job : {"gadgets", "signup"}) {
        const CliRun run =
            RunWith({job, "--user", kDemoUser, "--password-stdin", "--driver", driver.Address(), "--quiet"},
                    std::string(kDemoPassword) + "\n");
        EXPECT_EQ(run.status, kExitJobFailed) << job;
        EXPECT_EQ(run.out,
                  "ERROR: driver.exe is made for Chrome 150, but Chrome 156 is installed.\n \nDownload the "
                  "driver for Chrome 156 from " +
                      std::string(build::kDriverDownloadUrl) + " and save it as driver.exe beside VelmoAnalyzer.exe.\n")
            << job;
        EXPECT_TRUE(run.err.empty()) << job;
    }
}

}  // namespace
}  // namespace velmo::cli

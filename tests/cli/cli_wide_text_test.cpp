/*
 * Starts the built command line program as a process of its own and checks how it takes wide
 * arguments and piped bytes. RunCli makes a pipe for each direction, hands the child its ends as
 * standard handles, writes the input, reads the output to its end and then fetches the exit code.
 * The cases sit on both sides of the 49-byte limit.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/cli/cli_process.h"
#include "win/handles.h"

namespace velmo::test {
namespace {

struct CliRun {
    DWORD status = 0;
    std::string output;
};

// Starts the program with a wide command line and `input` piped to it; its
// standard output and error together.
CliRun RunCli(const std::wstring& arguments, const std::string& input) {
    Pipe in = MakePipe(true);
    Pipe out = MakePipe(false);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in.read.Get();
    startup.hStdOutput = out.write.Get();
    startup.hStdError = out.write.Get();
    // With no application name given, CreateProcessW takes the program from the command line, so
    // the quotes keep a path with spaces in one piece. The function may write to this buffer,
    // hence the non-const string.
    std::wstring command = L"\"" + BuiltProgram(L"velmo-analyzer-cli.exe") + L"\" " + arguments;
    PROCESS_INFORMATION started{};
    CliRun run;
    if (!in.read || !out.read ||
        !CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                        &started)) {
        ADD_FAILURE() << "the program did not start";
        return run;
    }
    const win::ScopedHandle process(started.hProcess);
    const win::ScopedHandle thread(started.hThread);
    // The child now has its own copies. If the parent kept the writing end of the output pipe, the
    // read loop below would not see the end after the child exits.
    in.read = {};
    out.write = {};
    DWORD written = 0;
    WriteFile(in.write.Get(), input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
    // Closing the last writing end tells the child that the input is over.
    in.write = {};
    char buffer[512];
    DWORD read = 0;
    // ReadFile fails once the child's writing ends are closed and the pipe is empty, which ends
    // the loop.
    while (ReadFile(out.read.Get(), buffer, sizeof buffer, &read, nullptr) && read > 0) {
        run.output.append(buffer, read);
    }
    // The output can end shortly before the process does. Without the wait, the exit code could
    // still read as STILL_ACTIVE.
    WaitForSingleObject(process.Get(), 30000);
    GetExitCodeProcess(process.Get(), &run.status);
    return run;
}

std::wstring Repeated(wchar_t character, int count) { return std::wstring(static_cast<std::size_t>(count), character); }

struct WideCase {
    const char* name;
    std::wstring arguments;
    // The piped password, UTF-8.
    std::string input;
    DWORD status;
    const char* says;
};

void PrintTo(const WideCase& c, std::ostream* out) { *out << c.name; }

class WideTextTest : public testing::TestWithParam<WideCase> {};

// Each "ß" is two bytes of UTF-8 but one of the ANSI code page: only text
// taken as UTF-8 meets the 49-byte limit at 25 of them. The jobs that go on
// find no driver, and say so.
TEST_P(WideTextTest, ArgumentsAndPipedPasswordsReachTheRunnerAsUtf8) {
    const CliRun run = RunCli(GetParam().arguments, GetParam().input);
    EXPECT_EQ(run.status, GetParam().status);
    EXPECT_NE(run.output.find(GetParam().says), std::string::npos);
}

const std::wstring kNoDriver = L" --password-stdin --driver 127.0.0.1:1 --dry-run --quiet";
// 48 bytes: one more "ß" makes 50 and is refused, while an "a" makes 49 and is accepted.
const std::string kTwoByte24 = [] {
    std::string text;
    for (int i = 0; i < 24; ++i) {
        text += "\xc3\x9f";
    }
    return text;
}();

INSTANTIATE_TEST_SUITE_P(
    Cases, WideTextTest,
    testing::Values(WideCase{"UserOf25TwoByteCharacters", L"gadgets --user " + Repeated(L'\u00df', 25) + kNoDriver,
                             "x\n", 2, "--user is longer than 49 bytes"},
                    WideCase{"UserOf49Bytes", L"gadgets --user " + Repeated(L'\u00df', 24) + L"a" + kNoDriver, "x\n", 1,
                             "Unable to establish a connection with WebDriver"},
                    WideCase{"PipedPasswordOf25TwoByteCharacters", L"gadgets --user u" + kNoDriver,
                             kTwoByte24 + "\xc3\x9f\n", 2, "the password is longer than 49 bytes"},
                    WideCase{"PipedPasswordOf49Bytes", L"gadgets --user u" + kNoDriver, kTwoByte24 + "a\n", 1,
                             "Unable to establish a connection with WebDriver"}),
    [](const testing::TestParamInfo<WideCase>& info) { return info.param.name; });

}  // namespace
}  // namespace velmo::test

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/cli/cli_process.h"
#include "tests/webdriver/fake_driver.h"
#include "win/handles.h"
#include "win/wide_text.h"

namespace velmo::test {
namespace {

namespace fs = std::filesystem;

// A Western European cmd.exe shows the OEM code page 850, in which the UTF-8
// bytes of "ö" read as "├Â".
constexpr UINT kWesternEuropeanOemCodePage = 850;
constexpr SHORT kColumns = 100;
// Room for the whole printout, so that nothing scrolls away.
constexpr SHORT kRows = 300;

// The console the programs of these tests write to: this test's own.
HANDLE OwnConsole() { return GetStdHandle(STD_OUTPUT_HANDLE); }

std::string ScreenText() {
    std::wstring screen;
    for (SHORT row = 0; row < kRows; ++row) {
        std::wstring line(kColumns, L' ');
        DWORD read = 0;
        ReadConsoleOutputCharacterW(OwnConsole(), line.data(), kColumns, COORD{0, row}, &read);
        line.erase(line.find_last_not_of(L' ') + 1);
        screen += line + L'\n';
    }
    return win::Utf8FromWide(screen);
}

std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

win::ScopedHandle Inheritable(HANDLE handle) {
    HANDLE copy = nullptr;
    DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE, DUPLICATE_SAME_ACCESS);
    return win::ScopedHandle(copy);
}

// Runs the runner, as from this test's console, with `input` piped to it and
// its standard output and error on `output`; its exit status.
DWORD RunCliWithOutputOn(const std::wstring& arguments, const std::string& input, HANDLE output) {
    Pipe in = MakePipe(true);
    DWORD written = 0;
    WriteFile(in.write.Get(), input.data(), static_cast<DWORD>(input.size()), &written, nullptr);
    in.write = {};
    const win::ScopedHandle inherited_output = Inheritable(output);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in.read.Get();
    startup.hStdOutput = inherited_output.Get();
    startup.hStdError = inherited_output.Get();
    std::wstring command = L"\"" + BuiltProgram(L"cli_without_pauses.exe") + L"\" " + arguments;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &started)) {
        ADD_FAILURE() << "the program did not start";
        return STILL_ACTIVE;
    }
    const win::ScopedHandle process(started.hProcess);
    const win::ScopedHandle thread(started.hThread);
    EXPECT_EQ(WaitForSingleObject(process.Get(), 30000), WAIT_OBJECT_0) << "still running after 30 s";
    DWORD status = STILL_ACTIVE;
    GetExitCodeProcess(process.Get(), &status);
    return status;
}

struct OutputCase {
    const char* name;
    bool to_console;
    // The user name's line as it reads back.
    const char* user_line;
};

void PrintTo(const OutputCase& c, std::ostream* out) { *out << c.name; }

class ConsoleOutputTest : public testing::TestWithParam<OutputCase> {
protected:
    static void SetUpTestSuite() {
        FreeConsole();
        AllocConsole();
        SetConsoleOutputCP(kWesternEuropeanOemCodePage);
        SetConsoleScreenBufferSize(OwnConsole(), COORD{kColumns, kRows});
    }

    void SetUp() override {
        DWORD cleared = 0;
        FillConsoleOutputCharacterW(OwnConsole(), L' ', kColumns * kRows, COORD{0, 0}, &cleared);
        SetConsoleCursorPosition(OwnConsole(), COORD{0, 0});
        // Signed in: the browser has left the sign-in page. Every other
        // request is answered with nothing, so the page steps fail at once.
        driver_.Script("GET", "/session/s1/url", {200, R"({"sessionId":"s1","status":0,"value":"about:blank"})"});
    }

    void TearDown() override {
        std::error_code ignored;
        fs::remove(file_, ignored);
    }

    FakeDriver driver_;
    const fs::path file_ = fs::temp_directory_path() / "velmo-cli-output.txt";
};

TEST_P(ConsoleOutputTest, ADryRunShowsTheUserNameAsTyped) {
    const std::wstring arguments =
        L"gadgets --user J\u00f6rg --password-stdin --dry-run --driver " + win::WidenAscii(driver_.Address().c_str());
    std::string shown;
    if (GetParam().to_console) {
        EXPECT_EQ(RunCliWithOutputOn(arguments, "stand-in\n", OwnConsole()), 0u);
        shown = ScreenText();
    } else {
        {
            const win::ScopedHandle file(CreateFileW(file_.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
            EXPECT_EQ(RunCliWithOutputOn(arguments, "stand-in\n", file.Get()), 0u);
        }
        shown = Contents(file_);
    }
    // The text itself stays out of the failure message: it holds the user name.
    EXPECT_NE(shown.find(GetParam().user_line), std::string::npos) << "the user name line is not as typed";
    EXPECT_NE(shown.find("\nsecond salary (millions): "), std::string::npos) << "the printout is cut short";
}

INSTANTIATE_TEST_SUITE_P(Outputs, ConsoleOutputTest,
                         // Each row of the screen is a line; the file has the C
                         // runtime's CR LF line ends.
                         testing::Values(OutputCase{"OnAConsoleOfCodePage850", true, "\nuser name: J\xc3\xb6rg\n"},
                                         OutputCase{"RedirectedToAFile", false, "\nuser name: J\xc3\xb6rg\r\n"}),
                         [](const testing::TestParamInfo<OutputCase>& info) { return info.param.name; });

}  // namespace
}  // namespace velmo::test

#include <winsock2.h>
#include <windows.h>

#include <shlobj.h>
#include <tlhelp32.h>
#include <ws2tcpip.h>

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/credentials.h"
#include "app/main_window.h"
#include "app/message_box.h"
#include "app/wait_window.h"
#include "build_settings.h"
#include "net/socket_library.h"
#include "schedule/update_history.h"
#include "schedule/user_update_history.h"
#include "service/base64.h"
#include "tests/app/command_lines.h"
#include "tests/app/desktop.h"
#include "tests/app/screen.h"
#include "tests/app/screen_reader.h"
#include "tests/app/stand_in_chrome.h"
#include "tests/driver/test_drivers.h"
#include "win/handles.h"
#include "win/http_download.h"
#include "win/known_folder.h"
#include "win/wide_text.h"

namespace velmo::test {
namespace {

namespace fs = std::filesystem;
using win::ScopedHandle;

// Chrome notes its version under this per-user key; the tests write or delete it to stage a
// computer with or without Chrome.
constexpr wchar_t kChromeKey[] = L"Software\\Google\\Chrome\\BLBeacon";
// The demo account of the replica site (tools/demo-account.json).
constexpr wchar_t kDemoUser[] = L"demo.manager@velmo.test";
// The spaces and the letter outside ASCII test the whole way from the keys to the sign-in.
constexpr wchar_t kDemoPassword[] = L"pit lane \u00df 42";

fs::path ProgramFolder() {
    std::array<wchar_t, MAX_PATH> path{};
    GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    return fs::path(path.data()).parent_path();
}

// driver.exe, or a driver the program downloaded.
int DriverProcesses() {
    const win::ScopedHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    int count = 0;
    for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more; more = Process32NextW(snapshot.Get(), &entry)) {
        // The comparison yields 0 or 1, so each process adds at most one, whichever of the two
        // names it has.
        count += _wcsicmp(entry.szExeFile, L"driver.exe") == 0 || _wcsicmp(entry.szExeFile, L"chromedriver.exe") == 0;
    }
    return count;
}

// Runs a program with its arguments to its end: its exit code.
DWORD RunToEnd(const fs::path& program, const std::wstring& arguments) {
    // The quotes keep a path with spaces in one piece. CreateProcessW may write into the command
    // line, so it gets the string's own buffer and not a constant.
    std::wstring command = L"\"" + program.wstring() + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION created{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &created)) {
        // STILL_ACTIVE also stands for a program that did not start, as it does below for one
        // still running after a minute, so a comparison with 0 fails in both cases.
        return STILL_ACTIVE;
    }
    const win::ScopedHandle process(created.hProcess);
    const win::ScopedHandle thread(created.hThread);
    WaitForSingleObject(process.Get(), 60000);
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process.Get(), &code);
    return code;
}

// A null version removes the key, which stands for a computer without Chrome.
void SetChromeVersion(const wchar_t* version) {
    if (version == nullptr) {
        RegDeleteTreeW(HKEY_CURRENT_USER, kChromeKey);
        return;
    }
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, kChromeKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    // The size is in bytes and includes the closing zero: a version of three characters takes (3 +
    // 1) * 2 = 8 bytes.
    RegSetValueExW(key, L"version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version),
                   static_cast<DWORD>((wcslen(version) + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

// Wine hands web addresses to the host's browser; the tests must reach no
// outside address, so it gets none to start.
void KeepBrowserClosed() {
    HKEY key = nullptr;
    RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine\\WineBrowser", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                    nullptr);
    const wchar_t none[] = L"velmo-no-browser";
    RegSetValueExW(key, L"Browsers", 0, REG_SZ, reinterpret_cast<const BYTE*>(none), sizeof(none));
    RegCloseKey(key);
}

// The keys go to whatever has the keyboard focus, so the caller has to click the field first.
void TypeText(const std::wstring& text) {
    for (const wchar_t c : text) {
        INPUT keys[2]{};
        for (int i = 0; i < 2; ++i) {
            keys[i].type = INPUT_KEYBOARD;
            // With KEYEVENTF_UNICODE the scan code carries the character itself, so the keyboard
            // layout plays no part. The second entry of the pair is the same key going up.
            keys[i].ki.wScan = c;
            keys[i].ki.dwFlags = KEYEVENTF_UNICODE | (i == 1 ? KEYEVENTF_KEYUP : 0);
        }
        SendInput(2, keys, sizeof(INPUT));
        Sleep(5);
    }
}

// Another program on chromedriver's default port, on both loopback addresses,
// as another tool's driver left running would be: it records what it is sent.
class StrangerOnDefaultDriverPort {
public:
    StrangerOnDefaultDriverPort() {
        sockaddr_in ipv4{};
        ipv4.sin_family = AF_INET;
        ipv4.sin_port = htons(kDefaultPort);
        ipv4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        sockaddr_in6 ipv6{};
        ipv6.sin6_family = AF_INET6;
        ipv6.sin6_port = htons(kDefaultPort);
        ipv6.sin6_addr = in6addr_loopback;
        // The second listener is tried only when the first one works, and the thread starts only
        // when both do. Take relies on this when it reads the first two sockets.
        listening_ = Listen(AF_INET, reinterpret_cast<const sockaddr*>(&ipv4), sizeof(ipv4)) &&
                     Listen(AF_INET6, reinterpret_cast<const sockaddr*>(&ipv6), sizeof(ipv6));
        if (listening_) {
            watcher_ = std::thread([this] { Watch(); });
        }
    }
    // The thread uses sockets_ without a lock, so it has to be over before they are closed. It
    // sees the flag after at most one pause of select. Without both listeners there is no thread
    // to join.
    ~StrangerOnDefaultDriverPort() {
        stopping_ = true;
        if (watcher_.joinable()) {
            watcher_.join();
        }
        for (const SOCKET socket : sockets_) {
            closesocket(socket);
        }
    }
    StrangerOnDefaultDriverPort(const StrangerOnDefaultDriverPort&) = delete;
    StrangerOnDefaultDriverPort& operator=(const StrangerOnDefaultDriverPort&) = delete;

    bool Listening() const { return listening_; }
    int Connections() const { return connections_; }
    // Locked because the watching thread may be appending at the same time.
    std::size_t BytesReceived() {
        const std::lock_guard lock(mutex_);
        return received_.size();
    }

private:
    static constexpr u_short kDefaultPort = 9515;

    bool Listen(int family, const sockaddr* address, int size) {
        const SOCKET socket = ::socket(family, SOCK_STREAM, IPPROTO_TCP);
        if (socket == INVALID_SOCKET) {
            return false;
        }
        // Kept before bind and listen are tried, so the destructor closes it even when they fail.
        sockets_.push_back(socket);
        const DWORD only_this_family = 1;
        // Keeps this socket off IPv4, so that both listeners can hold the same port whatever the
        // system's default is.
        if (family == AF_INET6) {
            setsockopt(socket, IPPROTO_IPV6, IPV6_V6ONLY, reinterpret_cast<const char*>(&only_this_family),
                       sizeof(only_this_family));
        }
        return bind(socket, address, size) == 0 && listen(socket, SOMAXCONN) == 0;
    }

    void Watch() {
        while (!stopping_) {
            fd_set readable;
            // select leaves only the ready sockets in the set, and connections come and go, so the
            // set is built anew in each round.
            FD_ZERO(&readable);
            for (const SOCKET socket : sockets_) {
                FD_SET(socket, &readable);
            }
            // 100,000 microseconds, a tenth of a second: this bounds how long the destructor waits
            // for the thread.
            timeval pause{0, 100'000};
            // Zero means that the pause ran out and a negative value is an error; both go back to
            // look at the stop flag.
            if (select(0, &readable, nullptr, nullptr, &pause) <= 0) {
                continue;
            }
            // Reading only what a listener got; a connection's own bytes are
            // read when it becomes readable in turn.
            const std::vector<SOCKET> ready(sockets_.begin(), sockets_.end());
            // Take adds to and erases from sockets_, which would break a loop over it, so this one
            // goes over the copy.
            for (const SOCKET socket : ready) {
                if (FD_ISSET(socket, &readable)) {
                    Take(socket);
                }
            }
        }
    }

    // A listener gives a new connection, which joins sockets_ and is read in a later round; any
    // other socket gives up to 4096 bytes for the record.
    void Take(SOCKET socket) {
        // The two listeners come first.
        if (socket == sockets_[0] || socket == sockets_[1]) {
            const SOCKET accepted = accept(socket, nullptr, nullptr);
            if (accepted != INVALID_SOCKET) {
                ++connections_;
                sockets_.push_back(accepted);
            }
            return;
        }
        char chunk[4096];
        const int read = recv(socket, chunk, sizeof(chunk), 0);
        // Zero is the other side's orderly close and a negative value an error. The socket goes in
        // both cases, but the connection stays counted.
        if (read <= 0) {
            closesocket(socket);
            std::erase(sockets_, socket);
            return;
        }
        // Taken only after recv, so that a reader of the size never waits for the network.
        const std::lock_guard lock(mutex_);
        received_.append(chunk, static_cast<std::size_t>(read));
    }

    // The first member, so Winsock is ready before the constructor opens a socket and is let go
    // only after the destructor has closed them.
    const net::SocketLibrary library_;
    std::vector<SOCKET> sockets_;
    bool listening_ = false;
    std::atomic<bool> stopping_{false};
    std::atomic<int> connections_{0};
    std::mutex mutex_;
    std::string received_;
    std::thread watcher_;
};

// VELMO_SCREENSHOTS names the folder; without it the pictures go to one below the current folder.
std::string Screenshots() {
    const char* folder = std::getenv("VELMO_SCREENSHOTS");
    return folder ? folder : "screenshots";
}

// The demo build of the program, started from its own folder beside a
// stand-in driver.exe, with the current folder elsewhere as a shortcut may set it.
class EndToEndTest : public testing::Test {
protected:
    void SetUp() override {
        PrepareDesktop();
        KeepBrowserClosed();
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\VelmoAnalyzer\\");
        // A folder per test: Wine may hold a finished program's file a moment longer.
        folder_ = fs::temp_directory_path() /
                  (std::string("velmo-end-to-end-") + testing::UnitTest::GetInstance()->current_test_info()->name());
        std::error_code ignored;
        // copy_file below throws when its target exists, so what an earlier run left has to go
        // first.
        fs::remove_all(folder_, ignored);
        fs::create_directories(folder_ / "elsewhere");
        // The demo build takes the name the program is installed under.
        fs::copy_file(ProgramFolder() / "VelmoAnalyzerDemo.exe", folder_ / "VelmoAnalyzer.exe");
        fs::copy_file(ProgramFolder() / "stand_in_driver.exe", folder_ / "driver.exe");
    }

    // A program that a failed test left running is killed first, and its driver must be gone
    // before the folder is deleted, because the file of a running program cannot be removed.
    void TearDown() override {
        for (win::ScopedHandle& process : started_) {
            // A wait of zero only asks: WAIT_TIMEOUT means that the process is still running.
            if (WaitForSingleObject(process.Get(), 0) == WAIT_TIMEOUT) {
                TerminateProcess(process.Get(), 1);
            }
        }
        started_.clear();
        WaitUntil([] { return DriverProcesses() == 0; });
        SetChromeVersion(nullptr);
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    HANDLE Start() { return Start(folder_ / "VelmoAnalyzer.exe"); }
    // As Task Scheduler starts it.
    HANDLE StartScheduled() { return Start(folder_ / "VelmoAnalyzer.exe", L"--scheduled-update"); }
    HANDLE Start(const fs::path& program_file, const std::wstring& arguments = {}) {
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION created{};
        const std::wstring program = program_file.wstring();
        const std::wstring elsewhere = (folder_ / "elsewhere").wstring();
        std::wstring command = L"\"" + program + L"\" " + arguments;
        EXPECT_TRUE(CreateProcessW(program.c_str(), arguments.empty() ? nullptr : command.data(), nullptr, nullptr,
                                   FALSE, 0, nullptr, elsewhere.c_str(), &startup, &created));
        CloseHandle(created.hThread);
        started_.emplace_back(created.hProcess);
        return created.hProcess;
    }

    // The program's main window once its driver runs too, and start-up,
    // which holds the window while it checks the driver, is over.
    HWND StartedMainWindow() {
        HWND main = WaitForWindow(app::kMainWindowClass, milliseconds(15000));
        EXPECT_TRUE(WaitUntil([] { return DriverProcesses() == 1; }));
        // Testing main first makes a missing window fail here as a check. The null is still
        // returned, so the callers assert on it before they go on.
        EXPECT_TRUE(WaitUntil([&] { return main && IsWindowEnabled(main); }));
        return main;
    }

    // STILL_ACTIVE stands for a program that did not end in time, so comparing with 0 catches a
    // hanging program as well as a bad exit code.
    static DWORD ExitCodeAfter(HANDLE process, milliseconds timeout) {
        if (WaitForSingleObject(process, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) {
            return STILL_ACTIVE;
        }
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(process, &code);
        return code;
    }

    // As a player who cannot see the window: Tab until the screen reader
    // names the user name's field, type, Tab to the password, type.
    static void TypeAccount(ScreenReader& reader, HWND main) {
        SetForegroundWindow(main);
        // As a screen reader, what still has the focus when it is read: a
        // field passes the focus on to the edit inside it.
        const auto next_focus = [&] {
            PressKey(VK_TAB);
            const std::optional<HeardEvent> focus = reader.WaitToHear([](const HeardEvent& heard) {
                return heard.event == L"focus" && heard.object.Has(STATE_SYSTEM_FOCUSED);
            });
            return focus ? focus->object.name : std::wstring();
        };
        // Through the two fields, the seven buttons and the clock at most once.
        bool on_user_name = false;
        for (int tab = 0; tab < 10 && !on_user_name; ++tab) {
            on_user_name = next_focus() == FieldName(L"Velmo Username");
        }
        ASSERT_TRUE(on_user_name) << "Tab reaches the user name";
        TypeText(kDemoUser);
        ASSERT_TRUE(next_focus() == FieldName(L"Velmo Password"));
        TypeText(kDemoPassword);
    }

    // The message a job ends with, and the step lines its wait window showed.
    struct JobEnd {
        // As a screen reader heard it.
        std::wstring message;
        // The entry at the same index of seen_after belongs to each line.
        std::vector<std::wstring> lines;
        // When each line was first heard, from the press.
        std::vector<milliseconds> seen_after;
    };

    // The whole job by the keyboard and a screen reader alone: the reader
    // presses the button by its default action, hears each step as the wait
    // window's name changes and the message as it appears, and closes it by
    // its OK's default action. With `screenshots`, the windows are saved as
    // <screenshots>_main.png once the account is typed, _wait.png at the
    // third step, _message.png.
    static JobEnd JobRunFrom(HANDLE program, HWND main, int command, const char* screenshots = nullptr) {
        const auto save = [&](const char* what, const RECT& area) {
            if (screenshots != nullptr) {
                Sleep(300);
                SavePng(CaptureScreen(area), Screenshots() + "/" + screenshots + what);
            }
        };
        JobEnd end;
        ScreenReader reader(GetProcessId(program));
        TypeAccount(reader, main);
        save("_main.png", WindowRect(main));
        const auto pressed = std::chrono::steady_clock::now();
        EXPECT_EQ(reader.Press(GetDlgItem(main, command)), S_OK) << "the button's default action";
        std::optional<HeardEvent> message;
        while (!message && std::chrono::steady_clock::now() < pressed + milliseconds(180000)) {
            const std::optional<HeardEvent> heard = reader.WaitToHear(
                [](const HeardEvent& heard) {
                    return heard.event == L"dialog" ||
                           (heard.event == L"name" && heard.object.role == ROLE_SYSTEM_PROGRESSBAR);
                },
                milliseconds(180000));
            if (!heard || heard->event == L"dialog") {
                message = heard;
                continue;
            }
            end.lines.push_back(heard->object.name);
            end.seen_after.push_back(
                std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - pressed));
            if (end.lines.size() == 3) {
                save("_wait.png", WindowRect(main));
            }
        }
        if (message) {
            RECT both{};
            const RECT main_place = WindowRect(main);
            const RECT message_place = WindowRect(message->window);
            UnionRect(&both, &main_place, &message_place);
            save("_message.png", both);
            end.message = message->object.name;
            EXPECT_EQ(reader.Press(GetDlgItem(message->window, app::kOkId)), S_OK) << "OK's default action";
            EXPECT_TRUE(WaitUntil([&] { return !IsWindow(message->window); })) << "closes the message";
        }
        return end;
    }

    fs::path folder_;
    std::vector<win::ScopedHandle> started_;
};

// The message box wraps a long text at its spaces: its words stay.
std::vector<std::wstring> Words(const std::wstring& text) {
    // Reading by words drops the kind of white space between them: "a b", with a line break or a
    // space inside, gives the same two words.
    std::wistringstream in(text);
    return {std::istream_iterator<std::wstring, wchar_t>(in), std::istream_iterator<std::wstring, wchar_t>()};
}

// Runs first, while the prefix is as new as a new computer.
TEST_F(EndToEndTest, APlayersFirstStartWithoutADriverOpensAndTheNextJobDownloadsIt) {
    const fs::path installed = win::KnownFolder(FOLDERID_LocalAppData) / "Programs" / "VelmoAnalyzer";
    ASSERT_FALSE(fs::exists(installed)) << "a fresh prefix";
    ASSERT_EQ(RunToEnd(fs::absolute(VELMO_TEST_INSTALLER), L"/S"), 0u);
    ASSERT_TRUE(fs::exists(installed / "VelmoAnalyzer.exe"));
    EXPECT_FALSE(fs::exists(installed / "driver.exe")) << "the package as built by default ships no driver";
    // The program as installed, but built to download from the local site.
    fs::copy_file(ProgramFolder() / "VelmoAnalyzerDemo.exe", installed / "VelmoAnalyzer.exe",
                  fs::copy_options::overwrite_existing);
    ASSERT_TRUE(TrustTestRoot(BuiltTestFolder("demo-driver-site") / "test-tls-root.der"));
    SetChromeVersion(kStandInChromeVersionW);

    // Offline: the window opens without a driver, and a job says what to do.
    HANDLE program = Start(installed / "VelmoAnalyzer.exe");
    HWND main = WaitForWindow(app::kMainWindowClass, milliseconds(15000));
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(main) != FALSE; }, milliseconds(30000)));
    EXPECT_EQ(DriverProcesses(), 0);
    const JobEnd offline = JobRunFrom(program, main, app::kSignUpId);
    EXPECT_EQ(
        Words(offline.message),
        Words(L"ERROR: The driver for Chrome 120 could not be downloaded. Check your internet connection and try "
              L"again, or download it from " +
              win::WidenAscii(build::kDriverDownloadUrl) + L" and save it as driver.exe beside VelmoAnalyzer.exe."));
    EXPECT_EQ(DriverProcesses(), 0);

    // Online: the next job downloads the driver, starts it and completes.
    const std::wstring site = L"https://localhost:" VELMO_DEMO_DRIVER_SITE_PORT_W L"/stand-in/";
    const std::wstring control[] = {site};
    ASSERT_TRUE(
        win::DownloadText(site + L"online", control,
                          win::DownloadLimits{milliseconds(5000), milliseconds(5000), milliseconds(10000), 1024}));
    const JobEnd online = JobRunFrom(program, main, app::kSignUpId);
    EXPECT_EQ(Words(online.message), Words(L"You have already created and activated your account."));
    ASSERT_FALSE(online.lines.empty());
    EXPECT_NE(online.lines.front().find(L"the driver for Chrome 120 ("), std::wstring::npos) << "its first steps";
    EXPECT_TRUE(online.lines.back() == L"Send the sign-up request (13 of 13)");
    const auto own_steps = std::find_if(online.lines.begin(), online.lines.end(),
                                        [](const std::wstring& line) { return line.ends_with(L"(4 of 13)"); });
    ASSERT_NE(own_steps, online.lines.end());
    RecordProperty("download_checked_and_started_ms",
                   static_cast<int>(online.seen_after[own_steps - online.lines.begin()].count()));
    EXPECT_TRUE(fs::exists(win::KnownFolder(FOLDERID_LocalAppData) / "VelmoAnalyzer" / "drivers" /
                           kStandInChromeVersion / "chromedriver.exe"));
    EXPECT_EQ(DriverProcesses(), 1);

    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(ExitCodeAfter(program, milliseconds(10000)), 0u);
    EXPECT_TRUE(WaitUntil([] { return DriverProcesses() == 0; })) << "the downloaded driver ends with the program";
}

TEST_F(EndToEndTest, TheTypedAccountsGadgetsReachTheServiceAndTheUpdateIsReported) {
    SetChromeVersion(kStandInChromeVersionW);
    StrangerOnDefaultDriverPort stranger;
    ASSERT_TRUE(stranger.Listening());
    HANDLE program = Start();
    HWND main = StartedMainWindow();
    ASSERT_NE(main, nullptr);

    const JobEnd updated = JobRunFrom(program, main, app::kUpdateGadgetsId, "end_to_end");
    ASSERT_GE(updated.lines.size(), 3u) << "the wait window names the steps as they run";
    const auto number = [](const std::wstring& line) { return std::stoi(line.substr(line.rfind(L'(') + 1)); };
    // A screen reader reads the name when it takes the event, so a step that
    // starts a moment after the one before may be read for both events: the
    // names never go back, and each of the 26 steps is told once.
    for (std::size_t i = 1; i < updated.lines.size(); ++i) {
        EXPECT_GE(number(updated.lines[i]), number(updated.lines[i - 1])) << "the steps go forward";
    }
    EXPECT_EQ(updated.lines.size(), 26u) << "one name change for each step";
    EXPECT_TRUE(updated.lines.back() == L"Upload to the analyzer service (26 of 26)") << "the last step is the upload";
    EXPECT_TRUE(updated.message == L"Gadgets update completed.");

    httplib::Client service("127.0.0.1", std::stoi(VELMO_DEMO_SERVICE_PORT));
    const auto upload = service.Get("/stand-in/last-upload");
    ASSERT_TRUE(upload);
    EXPECT_EQ(upload->status, 200);
    EXPECT_EQ(upload->body.find("No gadget upload received yet."), std::string::npos) << "the service has the record";
    EXPECT_EQ(stranger.Connections(), 0) << "the program's driver has a port of its own";
    EXPECT_EQ(stranger.BytesReceived(), 0u) << "nothing of the account reached another program";

    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(ExitCodeAfter(program, milliseconds(10000)), 0u);
    EXPECT_TRUE(WaitUntil([] { return DriverProcesses() == 0; })) << "closing the window ends driver.exe";
}

TEST_F(EndToEndTest, AtOneAndAHalfTimesTheScaleTheProgramDrawsItsWindowsForIt) {
    const PrefixScale scale(144);
    SetChromeVersion(kStandInChromeVersionW);
    HANDLE program = Start();
    HWND main = StartedMainWindow();
    ASSERT_NE(main, nullptr);
    const RECT window = WindowRect(main);
    EXPECT_EQ(window.right - window.left, 450);
    EXPECT_EQ(window.bottom - window.top, 656);

    const JobEnd signed_up = JobRunFrom(program, main, app::kSignUpId, "end_to_end_150");
    EXPECT_EQ(Words(signed_up.message), Words(L"You have already created and activated your account."));
    ASSERT_FALSE(signed_up.lines.empty());
    EXPECT_TRUE(signed_up.lines.back() == L"Send the sign-up request (10 of 10)");
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(ExitCodeAfter(program, milliseconds(10000)), 0u);
    EXPECT_TRUE(WaitUntil([] { return DriverProcesses() == 0; })) << "closing the window ends driver.exe";
}

TEST_F(EndToEndTest, ACloseRequestWhileAMessageIsOpenIsIgnoredAndTheProgramStillEndsWithItsDriver) {
    SetChromeVersion(kStandInChromeVersionW);
    HANDLE program = Start();
    HWND main = StartedMainWindow();
    ASSERT_NE(main, nullptr);
    // Posted and not sent: the handler leads to a message box, and a sent message could hold this
    // thread until the box is closed.
    PostMessageW(main, WM_COMMAND, MAKEWPARAM(app::kPreRaceId, 0), 0);
    HWND message = WaitForWindow(app::kMessageBoxClass);
    ASSERT_NE(message, nullptr);
    PostMessageW(main, WM_CLOSE, 0, 0);
    // Nothing marks a request that is ignored, so the test gives the program a moment to act on it
    // before it looks.
    Sleep(300);
    EXPECT_TRUE(IsWindow(main) && IsWindow(message)) << "both windows stay";
    PostMessageW(message, WM_COMMAND, MAKEWPARAM(app::kOkId, 0), 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(message); }));
    // Waits for the main window to be enabled again before the second close request, which would
    // otherwise come while the message still blocks it.
    EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(main) != FALSE; })) << "the program stays usable";
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(ExitCodeAfter(program, milliseconds(10000)), 0u);
    EXPECT_TRUE(WaitUntil([] { return DriverProcesses() == 0; }));
}

TEST_F(EndToEndTest, WithoutChromeTheNoticeAppearsAndNoDriverStarts) {
    SetChromeVersion(nullptr);
    HANDLE program = Start();
    // The notice comes in place of the main window, so this test waits for the message box
    // directly.
    HWND message = WaitForWindow(app::kMessageBoxClass, milliseconds(15000));
    ASSERT_NE(message, nullptr);
    // Shown as the window wraps it to its width.
    std::wstring shown = TextOf(message);
    const std::size_t paragraph = shown.find(L"\n \n");
    // The first sentence has 26 characters, so the gap must start at index 26. This also shows
    // that the sentence was not wrapped.
    ASSERT_EQ(paragraph, std::wstring(L"Google Chrome is required.").size());
    // Skips the three characters of the gap, so that it stays as it is and only the line breaks
    // from wrapping after it become spaces.
    std::replace(shown.begin() + paragraph + 3, shown.end(), L'\n', L' ');
    EXPECT_EQ(shown,
              L"Google Chrome is required.\n \nPlease download and install the latest version of Google Chrome.");
    EXPECT_EQ(DriverProcesses(), 0);
    PostMessageW(message, WM_COMMAND, MAKEWPARAM(app::kOkId, 0), 0);
    // Closing the notice ends the program, with 0 as for a normal close.
    EXPECT_EQ(ExitCodeAfter(program, milliseconds(10000)), 0u);
    EXPECT_EQ(DriverProcesses(), 0);
}

// True when `window` comes before `other` in the Z order of the top-level windows.
bool InFrontOf(HWND window, HWND other) {
    for (HWND next = GetTopWindow(nullptr); next != nullptr; next = GetWindow(next, GW_HWNDNEXT)) {
        if (next == window || next == other) {
            return next == window;
        }
    }
    return false;
}

// Before the second start the first copy's window is minimised, or another
// program's window has come in front of it.
TEST_F(EndToEndTest, ASecondStartRaisesTheFirstWindowAndExits) {
    SetChromeVersion(kStandInChromeVersionW);
    HANDLE first = Start();
    HWND main = StartedMainWindow();
    ASSERT_NE(main, nullptr);
    const RECT place = WindowRect(main);
    for (const bool minimised : {false, true}) {
        SCOPED_TRACE(minimised ? "minimised" : "behind another window");
        const TestParent other(place.left, place.top, place.right - place.left, place.bottom - place.top);
        if (minimised) {
            ShowWindow(main, SW_MINIMIZE);
            ASSERT_TRUE(WaitUntil([&] { return IsIconic(main) != FALSE; }));
        }
        SetForegroundWindow(other.Get());
        ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == other.Get(); }));
        ASSERT_TRUE(InFrontOf(other.Get(), main));

        // The other window's thread answers what the raising tells it.
        HANDLE second = Start();
        PumpUntil([&] { return WaitForSingleObject(second, 0) == WAIT_OBJECT_0; }, milliseconds(15000));
        EXPECT_EQ(ExitCodeAfter(second, milliseconds(0)), 0u);
        EXPECT_FALSE(IsIconic(main)) << "restored";
        EXPECT_EQ(GetForegroundWindow(), main) << "in the foreground";
        EXPECT_TRUE(InFrontOf(main, other.Get())) << "in front of the other window";
        EXPECT_EQ(DriverProcesses(), 1) << "the second copy starts no driver";
        EXPECT_EQ(FindWindowExW(nullptr, main, app::kMainWindowClass, nullptr), nullptr) << "nor a window";
    }
    EXPECT_EQ(WaitForSingleObject(first, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(ExitCodeAfter(first, milliseconds(10000)), 0u);
}

constexpr wchar_t kNoSignIn[] =
    L"Open VelmoAnalyzer, type your user name and password, and save the update on its own again.";

// What must never be seen outside the protected value: the demo password,
// as typed and as the request sends it, and the request's query.
std::vector<std::string> Secrets() {
    const std::string password = win::Utf8FromWide(kDemoPassword);
    return {password, service::Base64Encode(password), "a0=28&"};
}

bool HoldsSecret(const std::string& bytes) {
    const std::wstring password = kDemoPassword;
    const std::string utf16(reinterpret_cast<const char*>(password.data()), password.size() * sizeof(wchar_t));
    std::vector<std::string> secrets = Secrets();
    secrets.push_back(utf16);
    return std::any_of(secrets.begin(), secrets.end(),
                       [&](const std::string& secret) { return bytes.find(secret) != std::string::npos; });
}

// How many of the lines hold a secret; the lines themselves are never shown.
int WithSecrets(const std::vector<std::wstring>& lines) {
    return static_cast<int>(std::count_if(
        lines.begin(), lines.end(), [](const std::wstring& line) { return HoldsSecret(win::Utf8FromWide(line)); }));
}

int CommandLinesWithSecrets() { return WithSecrets(WineCommandLines()) + WithSecrets(HostCommandLines()); }

bool FileHoldsSecret(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return HoldsSecret(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
}

// The files under `folder` that hold a secret, by their paths.
std::vector<std::string> FilesWithSecrets(const fs::path& folder) {
    std::vector<std::string> found;
    std::error_code error;
    for (auto entry = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, error);
         entry != fs::recursive_directory_iterator(); entry.increment(error)) {
        if (!error && entry->is_regular_file(error) && FileHoldsSecret(entry->path())) {
            found.push_back(entry->path().string());
        }
    }
    return found;
}

// The Wine prefix's registry of the user, where the protected value lies.
fs::path UserRegistryFile() {
    const char* prefix = std::getenv("WINEPREFIX");
    return prefix != nullptr ? fs::path(L"Z:") / fs::path(prefix) / "user.reg" : fs::path();
}

// A visible balloon of the shell, another process, that says `text`.
bool BalloonSays(const std::wstring& text, RECT* place = nullptr) {
    for (HWND tip = FindWindowExW(nullptr, nullptr, L"tooltips_class32", nullptr); tip != nullptr;
         tip = FindWindowExW(nullptr, tip, L"tooltips_class32", nullptr)) {
        if (IsWindowVisible(tip) && AskedTextOf(tip) == text) {
            if (place != nullptr) {
                *place = WindowRect(tip);
            }
            return true;
        }
    }
    return false;
}

// For the players' guide: the balloon with the icon it points at, in the
// screen's corner where Wine's tray sits under Xvfb.
void SaveBalloonPicture(const std::wstring& text) {
    RECT place{};
    if (BalloonSays(text, &place)) {
        SavePng(CaptureScreen(RECT{0, 0, place.right + 8, place.bottom + 8}),
                Screenshots() + "/scheduled_update_balloon.png");
    }
}

// Visible top-level windows of the process.
int VisibleWindowsOf(HANDLE process) {
    struct Search {
        DWORD id;
        int visible = 0;
    } search{GetProcessId(process)};
    EnumWindows(
        [](HWND window, LPARAM found) -> BOOL {
            auto& search = *reinterpret_cast<Search*>(found);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            search.visible += owner == search.id && IsWindowVisible(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.visible;
}

// Runs Task Scheduler's way: the quick demo build (the real jobs with the
// job tests' short pauses) as VelmoAnalyzer.exe, the demo account
// remembered, the service's stored races forgotten and the history empty.
class ScheduledUpdateTest : public EndToEndTest {
protected:
    void SetUp() override {
        EndToEndTest::SetUp();
        fs::copy_file(ProgramFolder() / "VelmoAnalyzerQuickDemo.exe", folder_ / "VelmoAnalyzer.exe",
                      fs::copy_options::overwrite_existing);
        SetChromeVersion(kStandInChromeVersionW);
        std::error_code ignored;
        fs::remove(schedule::UserUpdateHistory(), ignored);
        ForgetRaces();
    }

    static void Remember() { app::SaveCredentials(app::Credentials{kDemoUser, kDemoPassword}); }

    static httplib::Client Service() { return httplib::Client("127.0.0.1", std::stoi(VELMO_DEMO_SERVICE_PORT)); }
    static void ForgetRaces() { Service().Get("/stand-in/forget"); }
    static int Uploads() {
        const auto count = Service().Get("/stand-in/uploads");
        return count ? std::stoi(count->body) : -1;
    }

    static std::vector<schedule::HistoryEntry> History() {
        return schedule::ReadHistory(schedule::UserUpdateHistory());
    }

    // What a person could have seen or read while the process ran, taken
    // every quarter second until it ends.
    struct Watched {
        int visible_windows = 0;
        int lines_with_secrets = 0;
        int most_drivers = 0;
        bool balloon = false;
        RECT balloon_place{};
    };
    static Watched WatchUntilItEnds(HANDLE process, const std::wstring& balloon_text) {
        Watched watched;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (WaitForSingleObject(process, 250) == WAIT_TIMEOUT && std::chrono::steady_clock::now() < until) {
            watched.visible_windows += VisibleWindowsOf(process);
            watched.lines_with_secrets += CommandLinesWithSecrets();
            watched.most_drivers = std::max(watched.most_drivers, DriverProcesses());
            if (!watched.balloon && BalloonSays(balloon_text, &watched.balloon_place)) {
                watched.balloon = true;
                SaveBalloonPicture(balloon_text);
            }
        }
        return watched;
    }
};

TEST_F(ScheduledUpdateTest, TheSearchOfCommandLinesFindsAPasswordPutOnOne) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION created{};
    const std::wstring program = (ProgramFolder() / "stand_in_driver.exe").wstring();
    std::wstring command = L"\"" + program + L"\" --password=" + kDemoPassword;
    ASSERT_TRUE(CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                               nullptr, &startup, &created));
    const win::ScopedHandle process(created.hProcess);
    const win::ScopedHandle thread(created.hThread);
    // Wine's process has its command line in both places.
    const int in_wine = WithSecrets(WineCommandLines());
    const int on_the_computer = WithSecrets(HostCommandLines());
    TerminateProcess(process.Get(), 1);
    EXPECT_EQ(in_wine, 1);
    EXPECT_EQ(on_the_computer, 1);
}

TEST_F(ScheduledUpdateTest, WithNoCopyOpenTheRunUploadsUnseenTellsTheOutcomeInTheNotificationAndEnds) {
    Remember();
    const int uploads_before = Uploads();
    HANDLE run = StartScheduled();
    const Watched watched = WatchUntilItEnds(run, L"Gadgets update completed.");
    EXPECT_EQ(ExitCodeAfter(run, milliseconds(1000)), 0u) << "it ended by itself";
    EXPECT_TRUE(watched.balloon) << "the notification named the outcome";
    EXPECT_EQ(watched.visible_windows, 0) << "no window showed, none waited for a person";
    EXPECT_EQ(watched.lines_with_secrets, 0) << "no password or query on any command line";
    EXPECT_EQ(watched.most_drivers, 1);
    EXPECT_TRUE(WaitUntil([] { return DriverProcesses() == 0; })) << "the driver ended with it";
    EXPECT_EQ(Uploads(), uploads_before + 1);
    const auto upload = Service().Get("/stand-in/last-upload");
    ASSERT_TRUE(upload);
    EXPECT_NE(upload->body.find(win::Utf8FromWide(kDemoUser)), std::string::npos) << "the whole record arrived";
    const std::vector<schedule::HistoryEntry> history = History();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].start, schedule::RunStart::kScheduled);
    EXPECT_EQ(history[0].job, schedule::RunJob::kGadgets);
    EXPECT_EQ(history[0].message, "Gadgets update completed.");
    // The user's local application data and temporary files, the program's
    // folder among them, and the registry, where only the protected value
    // may stand. (The profile's other folders Wine links to the computer's
    // home, which the program never writes.)
    for (const fs::path& folder : {win::KnownFolder(FOLDERID_LocalAppData), fs::temp_directory_path()}) {
        const std::vector<std::string> found = FilesWithSecrets(folder);
        EXPECT_TRUE(found.empty()) << found.size() << " files hold a secret, the first " << found.front();
    }
    const fs::path registry = UserRegistryFile();
    ASSERT_TRUE(fs::exists(registry));
    EXPECT_FALSE(FileHoldsSecret(registry));
}

TEST_F(ScheduledUpdateTest, APlayerWhoStartsTheProgramDuringTheRunGetsItWithTheWaitWindowAndKeepsIt) {
    Remember();
    const int uploads_before = Uploads();
    HANDLE run = StartScheduled();
    // The job runs behind a wait window no one sees yet.
    ASSERT_TRUE(WaitUntil([] { return FindWindowW(app::kWaitWindowClass, nullptr) != nullptr; }, milliseconds(30000)));
    HWND main = FindWindowW(app::kMainWindowClass, nullptr);
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(IsWindowVisible(main));
    HANDLE player = Start();
    EXPECT_EQ(ExitCodeAfter(player, milliseconds(15000)), 0u) << "the player's start raised the running copy";
    EXPECT_TRUE(WaitUntil([&] {
        HWND wait = FindWindowW(app::kWaitWindowClass, nullptr);
        return IsWindowVisible(main) && wait != nullptr && IsWindowVisible(wait);
    })) << "the main window with the wait window over it";
    // Task Scheduler starts it again meanwhile: the busy copy skips it.
    HANDLE again = StartScheduled();
    EXPECT_EQ(ExitCodeAfter(again, milliseconds(15000)), 0u);
    HWND message = WaitForWindow(app::kMessageBoxClass, milliseconds(60000));
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(Words(TextOf(message)) == Words(L"Gadgets update completed.")) << "as if the player had pressed it";
    PostMessageW(message, WM_COMMAND, MAKEWPARAM(app::kOkId, 0), 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(message); }));
    EXPECT_EQ(WaitForSingleObject(run, 2000), static_cast<DWORD>(WAIT_TIMEOUT)) << "the program stays open";
    EXPECT_TRUE(IsWindowVisible(main) && IsWindowEnabled(main));
    EXPECT_EQ(Uploads(), uploads_before + 1) << "the job ran once";

    // Open and idle, it runs the next one it is handed, once.
    ForgetRaces();
    HANDLE handed = StartScheduled();
    EXPECT_EQ(ExitCodeAfter(handed, milliseconds(15000)), 0u);
    message = WaitForWindow(app::kMessageBoxClass, milliseconds(60000));
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(Words(TextOf(message)) == Words(L"Gadgets update completed."));
    PostMessageW(message, WM_COMMAND, MAKEWPARAM(app::kOkId, 0), 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(message); }));
    EXPECT_EQ(Uploads(), uploads_before + 2) << "one job, one upload";

    const std::vector<schedule::HistoryEntry> history = History();
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history[0].message, "Skipped: another update was running.");
    EXPECT_EQ(history[1].message, "Gadgets update completed.");
    EXPECT_EQ(history[2].message, "Gadgets update completed.");
    for (const schedule::HistoryEntry& entry : history) {
        EXPECT_EQ(entry.start, schedule::RunStart::kScheduled);
    }
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(ExitCodeAfter(run, milliseconds(10000)), 0u);
    EXPECT_TRUE(WaitUntil([] { return DriverProcesses() == 0; }));
}

TEST_F(ScheduledUpdateTest, WithoutARememberedSignInTheRunTellsWhatToDoAndStartsNoDriver) {
    HANDLE run = StartScheduled();
    const Watched watched = WatchUntilItEnds(run, kNoSignIn);
    EXPECT_EQ(ExitCodeAfter(run, milliseconds(1000)), 0u);
    EXPECT_TRUE(watched.balloon);
    EXPECT_EQ(watched.visible_windows, 0);
    EXPECT_EQ(watched.most_drivers, 0) << "no driver, so no browser";
    const std::vector<schedule::HistoryEntry> history = History();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].start, schedule::RunStart::kScheduled);
    EXPECT_EQ(history[0].message, win::Utf8FromWide(kNoSignIn));
}

}  // namespace
}  // namespace velmo::test

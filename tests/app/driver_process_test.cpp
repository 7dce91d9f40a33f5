#include <gtest/gtest.h>

#include <windows.h>
#include <tlhelp32.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "app/driver_process.h"
#include "net/socket_library.h"
#include "tests/driver/test_drivers.h"
#include "tests/support/loopback_listener.h"
#include "win/child_process.h"
#include "win/handles.h"
#include "win/loopback_port.h"
#include "win/tcp_listeners.h"

namespace velmo::test {
namespace {

using std::chrono::milliseconds;

bool DriverRunning() {
    const win::ScopedHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more; more = Process32NextW(snapshot.Get(), &entry)) {
        if (_wcsicmp(entry.szExeFile, L"driver.exe") == 0) {
            return true;
        }
    }
    return false;
}

std::filesystem::path BesideThisTest(const char* name) {
    std::array<wchar_t, MAX_PATH> own{};
    GetModuleFileNameW(nullptr, own.data(), static_cast<DWORD>(own.size()));
    return std::filesystem::path(own.data()).parent_path() / name;
}

class DriverProcessTest : public testing::Test {
protected:
    void SetUp() override {
        std::array<wchar_t, MAX_PATH> previous{};
        GetCurrentDirectoryW(static_cast<DWORD>(previous.size()), previous.data());
        previous_ = previous.data();
        folder_ = std::filesystem::temp_directory_path() / "velmo-driver-test";
        std::filesystem::create_directories(folder_);
        SetCurrentDirectoryW(folder_.c_str());
    }
    void TearDown() override {
        SetCurrentDirectoryW(previous_.c_str());
        std::filesystem::remove_all(folder_);
    }

    std::wstring previous_;
    std::filesystem::path folder_;
    win::ScopedHandle job_ = win::KillOnCloseJob();
};

TEST_F(DriverProcessTest, NoDriverInTheFolderMeansNoProcessAndTheSystemsReason) {
    const app::DriverStart started = app::DriverProcess::Start(job_.Get(), "driver.exe", std::nullopt);
    EXPECT_FALSE(started.process);
    EXPECT_EQ(started.error, static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(DriverProcessTest, TheDriverRunsUntilItsOwnerGoes) {
    std::filesystem::copy_file(BesideThisTest("stand_in_driver.exe"), folder_ / "driver.exe");
    {
        const app::DriverStart started = app::DriverProcess::Start(job_.Get(), "driver.exe", std::nullopt);
        ASSERT_TRUE(started.process);
        EXPECT_TRUE(started.process->Running());
        EXPECT_TRUE(DriverRunning());
    }
    Sleep(200);
    EXPECT_FALSE(DriverRunning());
}

TEST(DriverAnswerTest, AStartedDriverIsAwaitedUntilItSaysWhereItListensOrEnds) {
    const win::ScopedHandle job = win::KillOnCloseJob();
    const net::SocketLibrary sockets;
    const LoopbackListener taken;
    const int free = *win::FreeLoopbackPort();
    const struct {
        const char* what;
        std::string driver;
        // None: the driver picks its own.
        std::optional<int> port;
        app::DriverAnswer answer;
    } cases[] = {
        {"a driver that picks its port", "bundled-156", std::nullopt, app::DriverAnswer::kListening},
        {"a driver given a free port", "bundled-156", free, app::DriverAnswer::kListening},
        {"a driver whose port was taken", "bundled-156", taken.port(), app::DriverAnswer::kEnded},
        {"a driver that never says", "silent", std::nullopt, app::DriverAnswer::kSilent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        app::DriverStart started = app::DriverProcess::Start(job.Get(), TestDriver(c.driver), c.port);
        ASSERT_TRUE(started.process);
        EXPECT_EQ(started.process->Address(), "") << "no address before it says";
        EXPECT_EQ(started.process->AwaitListening(milliseconds(1500), win::ListeningSockets), c.answer);
        if (c.answer == app::DriverAnswer::kListening) {
            const std::string address = started.process->Address();
            EXPECT_TRUE(address.starts_with("127.0.0.1:")) << address;
            if (c.port) {
                EXPECT_EQ(address, "127.0.0.1:" + std::to_string(*c.port));
            }
            EXPECT_NE(StatusAt(address).find("stand-in 156.0.6999.0"), std::string::npos) << address;
        }
    }
    EXPECT_FALSE(taken.Accept(milliseconds(0))) << "nothing was sent to the taken port";
}

TEST(DriverAnswerTest, ADriverThatWritesMuchAfterItStartedStillAnswers) {
    const win::ScopedHandle job = win::KillOnCloseJob();
    app::DriverStart started = app::DriverProcess::Start(job.Get(), TestDriver("chatty"), std::nullopt);
    ASSERT_TRUE(started.process);
    ASSERT_EQ(started.process->AwaitListening(milliseconds(1500), win::ListeningSockets),
              app::DriverAnswer::kListening);
    // Each answer comes after a write larger than any pipe holds.
    for (int request = 0; request < 3; ++request) {
        EXPECT_NE(StatusAt(started.process->Address()).find("stand-in chatty"), std::string::npos) << request;
    }
}

TEST_F(DriverProcessTest, AKilledOwnerTakesItsDriverWithIt) {
    std::filesystem::copy_file(BesideThisTest("stand_in_driver.exe"), folder_ / "driver.exe");
    std::wstring command = BesideThisTest("driver_owner.exe").wstring();
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    ASSERT_TRUE(
        CreateProcessW(command.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started));
    const win::ScopedHandle owner(started.hProcess);
    const win::ScopedHandle thread(started.hThread);
    const auto waited = [](bool running) {
        for (int i = 0; i < 100 && DriverRunning() != running; ++i) {
            Sleep(50);
        }
        return DriverRunning() == running;
    };
    ASSERT_TRUE(waited(true)) << "the owner started its driver";
    // As a crash or the task manager ends it: no code of its own runs.
    TerminateProcess(owner.Get(), 9);
    WaitForSingleObject(owner.Get(), 5000);
    EXPECT_TRUE(waited(false)) << "the driver ended with its owner";
}

}  // namespace
}  // namespace velmo::test

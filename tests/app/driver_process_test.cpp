#include <gtest/gtest.h>

#include <windows.h>
#include <tlhelp32.h>

#include <array>
#include <filesystem>
#include <string>

#include "app/driver_process.h"
#include "win/child_process.h"
#include "win/handles.h"

namespace velmo::test {
namespace {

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
};

TEST_F(DriverProcessTest, NoDriverInTheFolderMeansNoProcess) {
    EXPECT_FALSE(app::DriverProcess::Start(win::KillOnCloseJob(), "driver.exe"));
}

TEST_F(DriverProcessTest, TheDriverRunsUntilItsOwnerGoes) {
    std::filesystem::copy_file(BesideThisTest("stand_in_driver.exe"), folder_ / "driver.exe");
    {
        const auto driver = app::DriverProcess::Start(win::KillOnCloseJob(), "driver.exe");
        ASSERT_TRUE(driver);
        EXPECT_TRUE(DriverRunning());
    }
    Sleep(200);
    EXPECT_FALSE(DriverRunning());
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

#include <gtest/gtest.h>

#include <windows.h>
#include <tlhelp32.h>

#include <array>
#include <filesystem>
#include <string>

#include "app/driver_process.h"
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

TEST_F(DriverProcessTest, NoDriverInTheFolderMeansNoProcess) { EXPECT_FALSE(app::DriverProcess::Start()); }

TEST_F(DriverProcessTest, TheDriverRunsUntilItsOwnerGoes) {
    std::array<wchar_t, MAX_PATH> stand_in{};
    GetModuleFileNameW(nullptr, stand_in.data(), static_cast<DWORD>(stand_in.size()));
    std::filesystem::path waiting = std::filesystem::path(stand_in.data()).parent_path() / "stand_in_driver.exe";
    std::filesystem::copy_file(waiting, folder_ / "driver.exe");
    {
        const auto driver = app::DriverProcess::Start();
        ASSERT_TRUE(driver);
        EXPECT_TRUE(DriverRunning());
    }
    Sleep(200);
    EXPECT_FALSE(DriverRunning());
}

}  // namespace
}  // namespace velmo::test

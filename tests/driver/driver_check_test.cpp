#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "driver/driver_check.h"
#include "tests/driver/test_drivers.h"
#include "win/child_process.h"

namespace velmo::test {
namespace {

class DriverCheckTest : public testing::Test {
protected:
    static void SetUpTestSuite() { root_ = new TrustedTestRoot(); }
    static void TearDownTestSuite() { delete root_; }

    void SetUp() override {
        ASSERT_TRUE(root_->Added()) << "the test root is trusted in the test prefix";
        folder_ = std::filesystem::temp_directory_path() / "velmo-driver-check";
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    driver::DriverCheck Check() const { return driver::DriverCheck{kTestPublisher, job_.Get()}; }

    static TrustedTestRoot* root_;
    win::ScopedHandle job_ = win::KillOnCloseJob();
    std::filesystem::path folder_;
};

TrustedTestRoot* DriverCheckTest::root_ = nullptr;

struct CheckCase {
    const char* driver;
    int chrome_major;
    bool passes;
};

TEST_F(DriverCheckTest, OnlyADriverSignedByThePublisherThroughATrustedRootForThisChromePasses) {
    const CheckCase cases[] = {
        {"signed-156", 156, true},    {"signed-156", 155, false},    {"signed-155", 156, false},
        {"unsigned-156", 156, false}, {"untrusted-156", 156, false}, {"stranger-156", 156, false},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(std::string(c.driver) + " for Chrome " + std::to_string(c.chrome_major));
        const auto checked = driver::CheckDriver(TestDriver(c.driver), c.chrome_major, Check());
        EXPECT_EQ(checked.has_value(), c.passes);
    }
}

TEST_F(DriverCheckTest, OneChangedByteFailsTheCheck) {
    const auto changed = folder_ / "chromedriver.exe";
    std::filesystem::copy_file(TestDriver("signed-156"), changed);
    {
        std::fstream file(changed, std::ios::in | std::ios::out | std::ios::binary);
        file.seekg(0x400);
        const char byte = static_cast<char>(file.get() ^ 0x01);
        file.seekp(0x400);
        file.put(byte);
    }
    EXPECT_FALSE(driver::CheckDriver(changed, 156, Check()));
}

TEST_F(DriverCheckTest, ACheckedDriverCannotBeChangedWhileItIsHeld) {
    const auto file = folder_ / "chromedriver.exe";
    std::filesystem::copy_file(TestDriver("signed-156"), file);
    const auto checked = driver::CheckDriver(file, 156, Check());
    ASSERT_TRUE(checked);
    HANDLE writer = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                0, nullptr);
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
    if (writer != INVALID_HANDLE_VALUE) {
        CloseHandle(writer);
    }
    EXPECT_FALSE(MoveFileExW(file.c_str(), (folder_ / "moved.exe").c_str(), 0));
}

TEST_F(DriverCheckTest, TheVersionAnswerIsReadWithinItsLimit) {
    const auto version = driver::AskDriverVersion(TestDriver("bundled-149"), job_.Get(), std::chrono::seconds(5));
    ASSERT_TRUE(version);
    EXPECT_EQ(version->Text(), "149.0.6500.1");
    EXPECT_FALSE(driver::AskDriverVersion(folder_ / "missing.exe", job_.Get(), std::chrono::seconds(5)));
}

TEST_F(DriverCheckTest, ADriverThatDoesNotAnswerIsEndedAtTheLimit) {
    const ULONGLONG started = GetTickCount64();
    EXPECT_FALSE(driver::AskDriverVersion(TestDriver("silent"), job_.Get(), std::chrono::milliseconds(300)));
    EXPECT_LT(GetTickCount64() - started, 5000u);
}

}  // namespace
}  // namespace velmo::test

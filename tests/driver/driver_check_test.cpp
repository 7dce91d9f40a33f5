#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "driver/driver_check.h"
#include "tests/driver/test_drivers.h"
#include "win/child_process.h"

namespace velmo::test {
namespace {

constexpr char kVersion156[] = "156.0.7000.12";

win::Sha256 HashFromHex(const std::string& hex) {
    win::Sha256 hash{};
    for (std::size_t i = 0; i < hash.size(); ++i) {
        hash[i] = static_cast<unsigned char>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
    }
    return hash;
}

// "passes", or why the check refused the driver.
std::string Outcome(const driver::CheckResult& result) {
    if (std::holds_alternative<driver::CheckedDriver>(result)) {
        return "passes";
    }
    if (std::holds_alternative<driver::HeldDriver>(result)) {
        return "held";
    }
    switch (std::get<driver::Refusal>(result)) {
    case driver::Refusal::kChanged: return "changed";
    case driver::Refusal::kUntrusted: return "untrusted";
    case driver::Refusal::kOtherVersion: return "other version";
    case driver::Refusal::kLink: return "link";
    }
    return "unknown";
}

void ChangeOneByte(const std::filesystem::path& file) {
    std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
    bytes.seekg(0x400);
    const char byte = static_cast<char>(bytes.get() ^ 0x01);
    bytes.seekp(0x400);
    bytes.put(byte);
}

// None when the job cannot tell.
std::optional<DWORD> ProcessesIn(HANDLE job) {
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
    if (!QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &accounting, sizeof(accounting),
                                   nullptr)) {
        return std::nullopt;
    }
    return accounting.ActiveProcesses;
}

class DriverCheckTest : public testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() / "velmo-driver-check";
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    driver::DriverCheck Check(std::chrono::milliseconds limit = std::chrono::seconds(5)) const {
        return driver::DriverCheck{kTestPublisher, job_.Get(), limit};
    }

    // Termination takes effect a moment after it was asked for; a driver
    // left running is still there after a second.
    bool JobEndsSoon() const {
        for (int i = 0; i < 50 && ProcessesIn(job_.Get()) != 0u; ++i) {
            Sleep(20);
        }
        return ProcessesIn(job_.Get()) == 0u;
    }

    win::ScopedHandle job_ = win::KillOnCloseJob();
    std::filesystem::path folder_;
};

struct SignatureCase {
    const char* what;
    const char* driver;
    const char* version;
    const char* outcome;
};

TEST_F(DriverCheckTest, ADriverPassesUnsignedOrSignedByThePublisherAndOnlyAsItsWholeVersion) {
    const SignatureCase cases[] = {
        {"unsigned, as Chrome for Testing publishes it", "unsigned-156", kVersion156, "passes"},
        {"signed by the publisher under a trusted root", "signed-156", kVersion156, "passes"},
        {"signature tampered with", "tampered-156", kVersion156, "untrusted"},
        {"signed under a root nobody trusts", "untrusted-156", kVersion156, "untrusted"},
        {"signed by another organisation", "stranger-156", kVersion156, "untrusted"},
        {"made for another Chrome", "signed-155", kVersion156, "other version"},
        {"another build for the same Chrome", "unsigned-156-newer", kVersion156, "other version"},
        {"asked for by Chrome's major alone", "unsigned-156", "156", "other version"},
    };
    for (const SignatureCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(
            Outcome(driver::CheckDriver(TestDriver(c.driver), *driver::ParseVersion(c.version), std::nullopt, Check())),
            c.outcome);
    }
}

enum class Change { kNone, kOneByte, kNoProgram };

struct BytesCase {
    const char* what;
    const char* driver;
    Change change;
    // The driver whose hash is recorded, or none.
    const char* recorded;
    const char* outcome;
};

TEST_F(DriverCheckTest, OnlyTheBytesRecordedWhenTheDriverWasPlacedPass) {
    const BytesCase cases[] = {
        {"as recorded", "unsigned-156", Change::kNone, "unsigned-156", "passes"},
        {"another driver's record", "unsigned-156", Change::kNone, "signed-156", "changed"},
        {"unsigned, one byte changed", "unsigned-156", Change::kOneByte, "unsigned-156", "changed"},
        {"signed, one byte changed, nothing recorded", "signed-156", Change::kOneByte, nullptr, "untrusted"},
        {"no program at all, nothing recorded", "unsigned-156", Change::kNoProgram, nullptr, "untrusted"},
    };
    for (const BytesCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto file = folder_ / "chromedriver.exe";
        std::filesystem::copy_file(TestDriver(c.driver), file, std::filesystem::copy_options::overwrite_existing);
        if (c.change == Change::kOneByte) {
            ChangeOneByte(file);
        } else if (c.change == Change::kNoProgram) {
            std::ofstream(file, std::ios::binary | std::ios::trunc) << "ChromeDriver 156.0.7000.12";
        }
        const auto recorded = c.recorded ? std::optional(HashFromHex(TestDriverHash(c.recorded))) : std::nullopt;
        EXPECT_EQ(Outcome(driver::CheckDriver(file, *driver::ParseVersion(kVersion156), recorded, Check())), c.outcome);
    }
}

TEST_F(DriverCheckTest, TheCheckedDriverCarriesItsSha256) {
    const auto result =
        driver::CheckDriver(TestDriver("unsigned-156"), *driver::ParseVersion(kVersion156), std::nullopt, Check());
    ASSERT_EQ(Outcome(result), "passes");
    EXPECT_EQ(std::get<driver::CheckedDriver>(result).Hash(), HashFromHex(TestDriverHash("unsigned-156")))
        << "as sha256sum computes it";
}

TEST_F(DriverCheckTest, ACheckedDriverCannotBeChangedWhileItIsHeld) {
    const auto file = folder_ / "chromedriver.exe";
    std::filesystem::copy_file(TestDriver("unsigned-156"), file);
    const auto checked = driver::CheckDriver(file, *driver::ParseVersion(kVersion156), std::nullopt, Check());
    ASSERT_EQ(Outcome(checked), "passes");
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

TEST_F(DriverCheckTest, ADriverThatDoesNotAnswerInTimeIsEndedAtTheLimitAndMayPassLater) {
    for (const char* driver : {"silent", "endless"}) {
        SCOPED_TRACE(driver);
        const ULONGLONG started = GetTickCount64();
        EXPECT_FALSE(driver::AskDriverVersion(TestDriver(driver), job_.Get(), std::chrono::milliseconds(300)));
        EXPECT_TRUE(JobEndsSoon()) << "asked for its version";
        EXPECT_EQ(Outcome(driver::CheckDriver(TestDriver(driver), *driver::ParseVersion(kVersion156), std::nullopt,
                                              Check(std::chrono::milliseconds(300)))),
                  "held");
        EXPECT_TRUE(JobEndsSoon()) << "checked";
        EXPECT_LT(GetTickCount64() - started, 5000u);
    }
}

}  // namespace
}  // namespace velmo::test

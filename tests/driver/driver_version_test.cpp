#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "driver/driver_cache.h"
#include "driver/driver_index.h"
#include "driver/driver_version.h"

namespace velmo::test {
namespace {

// A version with `expected` as its text, or none where `expected` is null.
void ExpectVersion(const std::optional<driver::Version>& version, const char* expected) {
    ASSERT_EQ(version.has_value(), expected != nullptr);
    if (version) {
        EXPECT_EQ(version->Text(), expected);
    }
}

TEST(DriverVersionTest, OnlyDottedNumbersAreVersions) {
    const std::pair<const char*, const char*> cases[] = {
        {"156.0.7000.12", "156.0.7000.12"},
        {"156", "156"},
        {"", nullptr},
        {"156.", nullptr},
        {".156", nullptr},
        {"156..0", nullptr},
        {"1.2.3.4.5", nullptr},
        {"156.0.7000.12a", nullptr},
        {"..\\156", nullptr},
        {"1234567.0", nullptr},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        ExpectVersion(driver::ParseVersion(text), expected);
    }
    EXPECT_LT(*driver::ParseVersion("156.0.999.0"), *driver::ParseVersion("156.0.1000.0"));
}

// Folder names and registry values come as the system's wide text, which
// need not be valid UTF-16: such a name is no version, and nothing fails.
TEST(DriverVersionTest, WideTextIsAVersionOnlyWhenItIsPlainDottedNumbers) {
    const std::pair<std::wstring, const char*> cases[] = {
        {L"156.0.7000.12", "156.0.7000.12"},
        {L"156.0.7000.12\xD800", nullptr},
        {L"\xDC00"
         L"156.0.7000.12",
         nullptr},
        {L"156.0\x0131", nullptr},
        {L"156.0.7000.\xFF11\xFF12", nullptr},
        {L"", nullptr},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(expected ? expected : "not a version");
        ExpectVersion(driver::ParseVersion(std::wstring_view(text)), expected);
    }
}

TEST(DriverVersionTest, TheVersionIsTakenFromTheDriversAnswer) {
    const std::pair<const char*, const char*> cases[] = {
        {"ChromeDriver 150.0.7000.1 (0b9d1f3e5a7c2486e0f1a3b5c7d9e2f4a6b8c0d1-refs/branch-heads/7000@{#1})\r\n",
         "150.0.7000.1"},
        {"ChromeDriver 150.0.7000.1\n", "150.0.7000.1"},
        {"Starting ChromeDriver 150.0.7000.1 on port 9515\n", "150.0.7000.1"},
        {"chromedriver 150.0.7000.1", nullptr},
        {"ChromeDriver (unknown)", nullptr},
        {"", nullptr},
    };
    for (const auto& [output, expected] : cases) {
        SCOPED_TRACE(output);
        ExpectVersion(driver::VersionFromDriverOutput(output), expected);
    }
}

std::string Index(const std::string& milestone_156) {
    return R"({"timestamp":"2026-12-01T00:00:00Z","milestones":{"155":{"milestone":"155","version":"155.0.6900.40",)"
           R"("downloads":{"chromedriver":[{"platform":"win64","url":"http://127.0.0.1:1/155.zip"}]}},"156":)" +
           milestone_156 + "}}";
}

TEST(DriverIndexTest, TheWin64DriverOfTheMilestoneIsFound) {
    const std::string good =
        R"({"milestone":"156","version":"156.0.7000.12","downloads":{"chrome":[{"platform":"win64","url":"x"}],)"
        R"("chromedriver":[{"platform":"linux64","url":"http://127.0.0.1:1/linux.zip"},)"
        R"({"platform":"win64","url":"http://127.0.0.1:1/win64.zip"}]}})";
    const auto found = driver::FindDriverDownload(Index(good), 156);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->version.Text(), "156.0.7000.12");
    EXPECT_EQ(found->url, "http://127.0.0.1:1/win64.zip");

    const std::pair<const char*, std::string> refused[] = {
        {"garbled", "{\"milestones\":{\"156\":"},
        {"no such milestone", R"({"milestones":{"155":{}}})"},
        {"no win64 entry",
         Index(R"({"version":"156.0.7000.12","downloads":{"chromedriver":[{"platform":"win32","url":"u"}]}})")},
        {"no drivers", Index(R"({"version":"156.0.7000.12","downloads":{}})")},
        {"version of another major",
         Index(R"({"version":"157.0.7000.12","downloads":{"chromedriver":[{"platform":"win64","url":"u"}]}})")},
        {"version that is not a version",
         Index(R"({"version":"..\\..\\x","downloads":{"chromedriver":[{"platform":"win64","url":"u"}]}})")},
        {"url that is not text",
         Index(R"({"version":"156.0.7000.12","downloads":{"chromedriver":[{"platform":"win64","url":7}]}})")},
    };
    for (const auto& [what, index] : refused) {
        SCOPED_TRACE(what);
        EXPECT_FALSE(driver::FindDriverDownload(index, 156));
    }
}

class DriverCacheTest : public testing::Test {
protected:
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() / "velmo-driver-cache";
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    void Cache(const char* version) {
        std::filesystem::create_directories(root_ / version);
        std::ofstream(root_ / version / "chromedriver.exe") << version;
    }

    std::filesystem::path root_;
};

TEST_F(DriverCacheTest, VersionsOfAMajorComeNewestFirstAndOnlyFromVersionFolders) {
    Cache("156.0.900.1");
    Cache("156.0.1000.0");
    Cache("155.0.1.0");
    Cache("not-a-version");
    std::ofstream(root_ / "156.0.2000.0") << "a file, not a folder";
    const driver::DriverCache cache(root_);
    const auto versions = cache.VersionsOf(156);
    ASSERT_EQ(versions.size(), 2u);
    EXPECT_EQ(versions[0].Text(), "156.0.1000.0");
    EXPECT_EQ(versions[1].Text(), "156.0.900.1");
    EXPECT_EQ(cache.DriverOf(versions[0]), root_ / "156.0.1000.0" / "chromedriver.exe");
}

TEST_F(DriverCacheTest, PruningKeepsThePlacedVersionAndTheNewestOther) {
    for (const char* version : {"154.0.1.0", "155.0.1.0", "156.0.1.0", "157.0.1.0"}) {
        Cache(version);
    }
    const driver::DriverCache cache(root_);
    cache.Prune(*driver::ParseVersion("155.0.1.0"), 2);
    EXPECT_TRUE(std::filesystem::exists(root_ / "155.0.1.0"));
    EXPECT_TRUE(std::filesystem::exists(root_ / "157.0.1.0"));
    EXPECT_FALSE(std::filesystem::exists(root_ / "156.0.1.0"));
    EXPECT_FALSE(std::filesystem::exists(root_ / "154.0.1.0"));
}

TEST_F(DriverCacheTest, TheIncomingDriverMovesIntoItsVersionsPlaceWithItsHashRecorded) {
    const driver::DriverCache cache(root_);
    ASSERT_TRUE(cache.PrepareIncoming());
    std::ofstream(cache.IncomingDriver()) << "driver";
    const auto version = *driver::ParseVersion("156.0.1.0");
    win::Sha256 hash{};
    hash.front() = 0xab;
    hash.back() = 0x01;
    ASSERT_EQ(cache.Place(version, hash), driver::Placing::kPlaced);
    EXPECT_TRUE(std::filesystem::exists(cache.DriverOf(version)));
    EXPECT_EQ(cache.RecordedHash(version), hash);
    std::ifstream record(root_ / "156.0.1.0" / "chromedriver.sha256");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(record), std::istreambuf_iterator<char>()),
              "ab" + std::string(60, '0') + "01")
        << "64 lowercase hex digits";
    cache.ClearIncoming();
    EXPECT_FALSE(std::filesystem::exists(cache.IncomingDriver().parent_path()));
}

TEST_F(DriverCacheTest, OnlyAWholeRecordIsAHash) {
    const std::pair<const char*, std::string> cases[] = {
        {"cut short", std::string(63, 'a')},
        {"too long", std::string(65, 'a')},
        {"not hex", std::string(63, 'a') + "g"},
        {"empty", ""},
    };
    Cache("156.0.1.0");
    const driver::DriverCache cache(root_);
    const auto version = *driver::ParseVersion("156.0.1.0");
    EXPECT_FALSE(cache.RecordedHash(version)) << "no record";
    for (const auto& [what, record] : cases) {
        SCOPED_TRACE(what);
        std::ofstream(root_ / "156.0.1.0" / "chromedriver.sha256", std::ios::binary | std::ios::trunc) << record;
        EXPECT_FALSE(cache.RecordedHash(version));
    }
}

}  // namespace
}  // namespace velmo::test

#include "driver/driver_archive.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tests/driver/scratch_folder.h"
#include "tests/driver/test_drivers.h"
#include "tests/driver/zip_writer.h"
#include "win/file_hash.h"
#include "win/handles.h"

namespace velmo::test {
namespace {

using driver::kDriverMember;

// Bytes that deflate only a little and span several reads.
std::string DriverBytes() {
    std::string bytes(200 * 1024, '\0');
    // A fixed start value gives the same bytes on each run, so a failure can be repeated.
    std::uint32_t state = 12345;
    for (char& byte : bytes) {
        // Unsigned arithmetic wraps around at 2^32, which the generator relies on.
        state = state * 1103515245u + 12345u;
        // Keeps six of eight bits, so there are 64 byte values and deflate can save roughly a
        // quarter.
        byte = static_cast<char>((state >> 16) & 0x3f);
    }
    return bytes;
}

// kCases is built from this and kLicense during start-up, in order of declaration, so both must
// stay above it.
const std::string kDriver = DriverBytes();
const ZipMember kLicense{"chromedriver-win64/LICENSE.chromedriver", "license text"};

std::string Archive(const std::string& driver_name, bool deflated = true) {
    // The license comes first, so the extraction has to look past another member to find the
    // driver.
    return ZipArchive({kLicense, {driver_name, kDriver, deflated}});
}

// One byte inside the driver's stored data flipped; the driver is the only member.
std::string WithDriverByteFlipped(bool deflated) {
    const ZipMember member{kDriverMember, kDriver, deflated};
    std::string archive = ZipArchive({member});
    // With a single member the archive starts with its local header, so this offset falls 1000
    // bytes into the data. Flipping a bit keeps the lengths as they were, which leaves the content
    // check to notice it.
    archive[LocalHeaderSize(member) + 1000] ^= 0x01;
    return archive;
}

struct ArchiveCase {
    const char* name;
    std::string archive;
    std::uint64_t max_bytes;
    std::optional<std::string> extracted;
};

// A limit equal to the member's size passes and one byte less refuses it. An empty member is still
// a success, with an empty file. The name going on after a NUL would match if compared as a C
// string, so the full length has to count. The truncated archive ends after 102400 bytes and so
// loses the central directory, which a zip keeps at its end.
const ArchiveCase kCases[] = {
    {"DeflatedMember", Archive(kDriverMember), kDriver.size(), kDriver},
    {"StoredMember", Archive(kDriverMember, false), kDriver.size(), kDriver},
    {"EmptyMember", ZipArchive({{kDriverMember, ""}}), 0, std::string()},
    {"NoDriverMember", ZipArchive({kLicense}), kDriver.size(), std::nullopt},
    {"MemberAboveTheFolder", Archive("../chromedriver.exe"), kDriver.size(), std::nullopt},
    {"MemberThroughADotDotPath", Archive("chromedriver-win64/../chromedriver-win64/chromedriver.exe"), kDriver.size(),
     std::nullopt},
    {"MemberInOtherCase", Archive("Chromedriver-win64/chromedriver.exe"), kDriver.size(), std::nullopt},
    {"MemberWithBackslash", Archive("chromedriver-win64\\chromedriver.exe"), kDriver.size(), std::nullopt},
    {"MemberNameGoingOnAfterANul", Archive(std::string(kDriverMember) + std::string(1, '\0') + ".txt"), kDriver.size(),
     std::nullopt},
    {"TwoDriverMembers", ZipArchive({{kDriverMember, "first"}, {kDriverMember, "second"}}), kDriver.size(),
     std::nullopt},
    {"MemberOneByteOverMaxBytes", Archive(kDriverMember), kDriver.size() - 1, std::nullopt},
    {"StoredDataByteFlipped", WithDriverByteFlipped(false), kDriver.size(), std::nullopt},
    {"DeflatedDataByteFlipped", WithDriverByteFlipped(true), kDriver.size(), std::nullopt},
    {"TruncatedArchive", Archive(kDriverMember).substr(0, kDriver.size() / 2), kDriver.size(), std::nullopt},
    {"NotAnArchive", "<html>not found</html>", kDriver.size(), std::nullopt},
};

void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class DriverArchives : public ::testing::TestWithParam<ArchiveCase> {};

TEST_P(DriverArchives, OnlyTheExactMemberIsWrittenWholeOrNothingIs) {
    const ArchiveCase& archive = GetParam();
    const ScratchFolder folder(L"velmo-archive");
    WriteFile(folder.Path() / L"chromedriver-win64.zip", archive.archive);
    const auto destination = folder.Path() / L"chromedriver.exe";

    const auto hash =
        driver::ExtractDriverMember(folder.Path() / L"chromedriver-win64.zip", destination, archive.max_bytes);
    EXPECT_EQ(hash.has_value(), archive.extracted.has_value());
    if (archive.extracted) {
        EXPECT_EQ(FileBytes(destination), *archive.extracted);
        const win::ScopedHandle written(
            CreateFileW(destination.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        EXPECT_EQ(hash, win::Sha256OfFile(written.Get())) << "the SHA-256 of the bytes written";
    } else {
        EXPECT_FALSE(std::filesystem::exists(destination));
    }
}

// The row names become test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Archives, DriverArchives, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ArchiveCase>& info) { return info.param.name; });

TEST(DriverArchiveTest, ReadsAndWritesInAFolderWithANonAsciiName) {
    // Folder and archive both have names outside ASCII, so the path must survive on the way in and
    // on the way out.
    const ScratchFolder folder(L"velmo-\u30c9\u30e9\u30a4\u30d0-\u00fc");
    const auto archive = folder.Path() / L"\u00e4rchive.zip";
    WriteFile(archive, Archive(kDriverMember));
    const auto destination = folder.Path() / L"chromedriver.exe";

    ASSERT_TRUE(driver::ExtractDriverMember(archive, destination, kDriver.size()));
    EXPECT_EQ(FileBytes(destination), kDriver);
}

}  // namespace
}  // namespace velmo::test

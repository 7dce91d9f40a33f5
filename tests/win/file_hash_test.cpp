#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "win/file_hash.h"
#include "win/handles.h"

namespace velmo::test {
namespace {

std::string HexOf(const win::Sha256& hash) {
    std::string hex;
    for (const unsigned char byte : hash) {
        hex += "0123456789abcdef"[byte >> 4];
        hex += "0123456789abcdef"[byte & 0x0f];
    }
    return hex;
}

// The test vectors of FIPS 180-2, the longest spanning many reads.
TEST(FileHashTest, TheSha256OfAFileIsThatOfAllItsBytes) {
    const std::pair<std::string, const char*> cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    const auto file = std::filesystem::temp_directory_path() / "velmo-file-hash";
    for (const auto& [bytes, expected] : cases) {
        SCOPED_TRACE(bytes.size());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        const win::ScopedHandle open(
            CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_NE(open.Get(), INVALID_HANDLE_VALUE);
        // Read from the start, wherever the file pointer stands.
        SetFilePointer(open.Get(), 2, nullptr, FILE_BEGIN);
        const auto hash = win::Sha256OfFile(open.Get());
        ASSERT_TRUE(hash);
        EXPECT_EQ(HexOf(*hash), expected);
    }
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace velmo::test

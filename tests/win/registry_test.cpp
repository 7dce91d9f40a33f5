#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <string>

#include "win/handles.h"
#include "win/registry.h"

namespace velmo::test {
namespace {

constexpr wchar_t kScratchKey[] = L"Software\\VelmoAnalyzerTests\\Reader\\";

class RegistryReaderTest : public testing::Test {
protected:
    void SetUp() override {
        RegDeleteTreeW(HKEY_CURRENT_USER, kScratchKey);
        key_ = win::OpenOrCreateKey(kScratchKey);
        ASSERT_TRUE(key_);
    }
    void TearDown() override {
        key_ = win::RegistryKey();
        RegDeleteTreeW(HKEY_CURRENT_USER, kScratchKey);
    }

    void Put(const wchar_t* name, DWORD type, const void* data, DWORD size) {
        RegSetValueExW(key_.Get(), name, 0, type, static_cast<const BYTE*>(data), size);
    }

    win::RegistryKey key_;
};

TEST_F(RegistryReaderTest, ReadsStringsUpToTheCapacityAndReturnsTheirSize) {
    struct Case {
        const char* name;
        std::wstring stored;
        bool terminated;
        std::size_t capacity;
        std::wstring expected;
    };
    const Case cases[] = {
        {"whole", L"120.0.6099.71", true, 100, L"120.0.6099.71"},
        {"cut at the capacity", L"abcdefgh", true, 5, L"abcde"},
        {"without terminator", L"abc", false, 100, L"abc"},
        {"empty", L"", true, 100, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DWORD size = static_cast<DWORD>((c.stored.size() + (c.terminated ? 1 : 0)) * sizeof(wchar_t));
        Put(L"value", REG_SZ, c.stored.c_str(), size);
        std::array<wchar_t, 101> out;
        out.fill(L'#');
        DWORD stored_size = 0;
        RegQueryValueExW(key_.Get(), L"value", nullptr, nullptr, nullptr, &stored_size);
        EXPECT_EQ(win::ReadRegistryString(key_.Get(), L"value", out.data(), c.capacity), stored_size);
        EXPECT_TRUE(std::wstring(out.data()) == c.expected);
    }
}

TEST_F(RegistryReaderTest, AMissingOrOversizedValueGivesTheEmptyText) {
    const std::wstring big(300, L'x');
    Put(L"big", REG_SZ, big.c_str(), static_cast<DWORD>((big.size() + 1) * sizeof(wchar_t)));
    for (const wchar_t* name : {L"missing", L"big"}) {
        std::array<wchar_t, 8> out;
        out.fill(L'#');
        EXPECT_EQ(win::ReadRegistryString(key_.Get(), name, out.data(), 7), 0u);
        EXPECT_EQ(out[0], L'\0');
    }
}

TEST_F(RegistryReaderTest, AValueThatIsNoStringLeavesTheBufferUntouched) {
    const DWORD number = 120;
    Put(L"version", REG_DWORD, &number, sizeof(number));
    std::array<wchar_t, 8> out{};
    EXPECT_EQ(win::ReadRegistryString(key_.Get(), L"version", out.data(), 7), 0u);
    EXPECT_EQ(out[0], L'\0');
    out[0] = L'#';
    win::ReadRegistryString(key_.Get(), L"version", out.data(), 7);
    EXPECT_EQ(out[0], L'#');
}

}  // namespace
}  // namespace velmo::test

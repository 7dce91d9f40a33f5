#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <optional>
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

TEST_F(RegistryReaderTest, TextOfAnyLengthIsReadWithItsVariablesExpanded) {
    struct Case {
        const char* name;
        const wchar_t* value;
        DWORD type;
        std::wstring stored;
        std::optional<std::wstring> expected;
    };
    wchar_t windows[MAX_PATH] = {};
    GetEnvironmentVariableW(L"SystemRoot", windows, MAX_PATH);
    const Case cases[] = {
        {"a path", L"path", REG_SZ, L"C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe",
         L"C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe"},
        {"the key's default value", nullptr, REG_SZ, L"default", L"default"},
        {"longer than the fixed reader takes", L"long", REG_SZ, std::wstring(1000, L'x'), std::wstring(1000, L'x')},
        {"with a variable", L"expand", REG_EXPAND_SZ, L"%SystemRoot%\\chrome.exe",
         std::wstring(windows) + L"\\chrome.exe"},
        {"not text", L"number", REG_BINARY, L"ab", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(c.value, c.type, c.stored.c_str(), static_cast<DWORD>((c.stored.size() + 1) * sizeof(wchar_t)));
        EXPECT_EQ(win::ReadRegistryText(HKEY_CURRENT_USER, kScratchKey, c.value), c.expected);
    }
    EXPECT_EQ(win::ReadRegistryText(HKEY_CURRENT_USER, kScratchKey, L"missing"), std::nullopt);
    EXPECT_EQ(win::ReadRegistryText(HKEY_CURRENT_USER, L"Software\\VelmoAnalyzerTests\\Missing", nullptr),
              std::nullopt);
}

}  // namespace
}  // namespace velmo::test

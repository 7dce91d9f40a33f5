#include <windows.h>

#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "service/https_memory.h"
#include "service/https_memory_store.h"
#include "tests/service/scratch_https_memory.h"
#include "win/registry.h"

namespace velmo::service {
namespace {

constexpr wchar_t kValueName[] = L"HttpsServices";

// The value as stored: its type and its bytes as wide characters.
struct StoredValue {
    DWORD type = REG_NONE;
    std::wstring data;
};

std::optional<StoredValue> Stored(HKEY root, const wchar_t* path) {
    StoredValue stored;
    std::vector<wchar_t> data(256);
    DWORD size = static_cast<DWORD>(data.size() * sizeof(wchar_t));
    if (RegGetValueW(root, path, kValueName, RRF_RT_ANY | RRF_NOEXPAND, &stored.type, data.data(), &size) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    stored.data.assign(data.data(), size / sizeof(wchar_t));
    return stored;
}

void Store(HKEY key, DWORD type, const std::wstring& data) {
    RegSetValueExW(key, kValueName, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                   static_cast<DWORD>(data.size() * sizeof(wchar_t)));
}

TEST(UserHttpsMemoryTest, IsTheKeyOfBothPrograms) { EXPECT_EQ(UserHttpsMemory(), L"Software\\VelmoAnalyzer\\"); }

TEST(HttpsMemoryRegistryTest, KeepsTheHostsAsOneMultiStringValue) {
    const test::ScratchHttpsMemory memory;
    RememberHttps(memory.place(), "First.Velmo.Example");
    RememberHttps(memory.place(), "second.velmo.example");

    const std::optional<StoredValue> stored = Stored(HKEY_CURRENT_USER, memory.place().c_str());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->type, static_cast<DWORD>(REG_MULTI_SZ));
    constexpr wchar_t kExpected[] = L"first.velmo.example\0second.velmo.example\0";
    EXPECT_TRUE(stored->data == std::wstring(kExpected, std::size(kExpected)));
}

// A string value, as a hand in the registry editor makes it, is one host,
// and the next write makes the list of it.
TEST(HttpsMemoryRegistryTest, AStringValueIsOneHost) {
    for (const DWORD type : {static_cast<DWORD>(REG_SZ), static_cast<DWORD>(REG_EXPAND_SZ)}) {
        SCOPED_TRACE(type);
        const test::ScratchHttpsMemory memory;
        const win::RegistryKey key = win::OpenOrCreateKey(memory.place().c_str());
        Store(key.Get(), type, std::wstring(L"First.Velmo.Example ", 21));

        EXPECT_TRUE(RemembersHttps(memory.place(), "first.velmo.example"));
        EXPECT_FALSE(RemembersHttps(memory.place(), "second.velmo.example"));
        RememberHttps(memory.place(), "second.velmo.example");
        EXPECT_EQ(ReadHttpsEntries(memory.place()),
                  (std::vector<std::string>{"first.velmo.example", "second.velmo.example"}));
    }
}

TEST(HttpsMemoryRegistryTest, AValueOfNoTextHoldsEveryHostAndIsKept) {
    const test::ScratchHttpsMemory memory;
    const win::RegistryKey key = win::OpenOrCreateKey(memory.place().c_str());
    const DWORD number = 443;
    RegSetValueExW(key.Get(), kValueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);

    EXPECT_TRUE(RemembersHttps(memory.place(), "analyzer.velmo.example"));
    RememberHttps(memory.place(), "analyzer.velmo.example");
    const std::optional<StoredValue> stored = Stored(HKEY_CURRENT_USER, memory.place().c_str());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->type, static_cast<DWORD>(REG_DWORD));
}

// An empty place would name the root of the current user's registry: the
// memory must neither read nor write there.
TEST(HttpsMemoryNowhereTest, NeitherReadsNorWritesTheRootOfTheUsersRegistry) {
    Store(HKEY_CURRENT_USER, REG_MULTI_SZ, std::wstring(L"analyzer.velmo.example\0\0", 24));
    RememberHttps({}, "other.velmo.example");
    const bool remembers = RemembersHttps({}, "analyzer.velmo.example");
    const std::optional<StoredValue> stored = Stored(HKEY_CURRENT_USER, nullptr);
    RegDeleteValueW(HKEY_CURRENT_USER, kValueName);

    EXPECT_FALSE(remembers);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->data == std::wstring(L"analyzer.velmo.example\0\0", 24)) << "the root's value was rewritten";
}

}  // namespace
}  // namespace velmo::service

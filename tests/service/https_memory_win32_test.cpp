#include <windows.h>

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "service/https_memory.h"
#include "tests/service/scratch_https_memory.h"

namespace velmo::service {
namespace {

TEST(UserHttpsMemoryTest, IsTheKeyOfBothPrograms) { EXPECT_EQ(UserHttpsMemory(), L"Software\\VelmoAnalyzer\\"); }

TEST(HttpsMemoryRegistryTest, KeepsTheHostsAsOneMultiStringValue) {
    const test::ScratchHttpsMemory memory;
    RememberHttps(memory.place(), "First.Velmo.Example");
    RememberHttps(memory.place(), "second.velmo.example");

    DWORD type = 0;
    std::vector<wchar_t> stored(256);
    DWORD size = static_cast<DWORD>(stored.size() * sizeof(wchar_t));
    ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, memory.place().c_str(), L"HttpsServices", RRF_RT_ANY, &type,
                           stored.data(), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_MULTI_SZ));
    constexpr wchar_t kExpected[] = L"first.velmo.example\0second.velmo.example\0";
    EXPECT_TRUE(std::wstring(stored.data(), size / sizeof(wchar_t)) == std::wstring(kExpected, std::size(kExpected)));
}

TEST(HttpsMemoryRegistryTest, AValueOfAnotherTypeIsIgnoredAndReplaced) {
    const test::ScratchHttpsMemory memory;
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, memory.place().c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    const std::wstring single = L"first.velmo.example";
    RegSetValueExW(key, L"HttpsServices", 0, REG_SZ, reinterpret_cast<const BYTE*>(single.c_str()),
                   static_cast<DWORD>((single.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);

    EXPECT_FALSE(RemembersHttps(memory.place(), "first.velmo.example"));
    RememberHttps(memory.place(), "second.velmo.example");
    EXPECT_TRUE(RemembersHttps(memory.place(), "second.velmo.example"));
    EXPECT_FALSE(RemembersHttps(memory.place(), "first.velmo.example"));
}

}  // namespace
}  // namespace velmo::service

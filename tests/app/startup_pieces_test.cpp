/*
 * Runs the small building blocks of the program's start against real Windows objects, without
 * fakes. The registry tests write values with the plain API into a scratch key of the current user
 * and read them back through app::ReadRegistryString. The owner tests keep a raw handle beyond its
 * owner's scope and ask Windows whether it still names anything. The driver tests make a temporary
 * folder the current directory of the whole process, so they must not run beside other tests in
 * the same process.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <tlhelp32.h>

#include <array>
#include <filesystem>
#include <string>

#include "app/driver_process.h"
#include "app/gdi_objects.h"
#include "app/registry_key.h"
#include "app/scoped_handle.h"

namespace velmo::test {
namespace {

constexpr wchar_t kScratchKey[] = L"Software\\VelmoAnalyzerTests\\Reader\\";

class RegistryReaderTest : public testing::Test {
protected:
    void SetUp() override {
        // A run that was cut short may have left values behind, so the tree goes first; its
        // absence is no error here.
        RegDeleteTreeW(HKEY_CURRENT_USER, kScratchKey);
        key_ = app::OpenOrCreateKey(kScratchKey);
        // A fatal failure in SetUp skips the test body, so the tests use key_ unchecked.
        ASSERT_TRUE(key_);
    }
    void TearDown() override {
        // Lets go of the key before deleting it, since Windows keeps a deleted key until its last
        // handle is closed.
        key_ = app::RegistryKey();
        RegDeleteTreeW(HKEY_CURRENT_USER, kScratchKey);
    }

    // The size counts bytes and is stored as given, so a caller can leave out a string's
    // terminator.
    void Put(const wchar_t* name, DWORD type, const void* data, DWORD size) {
        RegSetValueExW(key_.Get(), name, 0, type, static_cast<const BYTE*>(data), size);
    }

    app::RegistryKey key_;
};

TEST_F(RegistryReaderTest, ReadsStringsUpToTheCapacityAndReturnsTheirSize) {
    struct Case {
        const char* name;
        std::wstring stored;
        bool terminated;
        // Counts characters without the terminator: capacity 5 turns "abcdefgh" into "abcde", and
        // the null needs a sixth element.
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
        // With two-byte characters, "abc" without its terminator is stored as 6 bytes, with it as
        // 8.
        const DWORD size = static_cast<DWORD>((c.stored.size() + (c.terminated ? 1 : 0)) * sizeof(wchar_t));
        Put(L"value", REG_SZ, c.stored.c_str(), size);
        std::array<wchar_t, 101> out;
        out.fill(L'#');
        DWORD stored_size = 0;
        // A query without a buffer gives the full stored size. The reader must return that even
        // for a cut text: 18 bytes for "abcdefgh", though only five characters come out.
        RegQueryValueExW(key_.Get(), L"value", nullptr, nullptr, nullptr, &stored_size);
        EXPECT_EQ(app::ReadRegistryString(key_.Get(), L"value", out.data(), c.capacity), stored_size);
        EXPECT_TRUE(std::wstring(out.data()) == c.expected);
    }
}

TEST_F(RegistryReaderTest, AMissingOrOversizedValueGivesTheEmptyText) {
    const std::wstring big(300, L'x');
    Put(L"big", REG_SZ, big.c_str(), static_cast<DWORD>((big.size() + 1) * sizeof(wchar_t)));
    for (const wchar_t* name : {L"missing", L"big"}) {
        std::array<wchar_t, 8> out;
        // The marks prove that the reader itself writes the empty text.
        out.fill(L'#');
        EXPECT_EQ(app::ReadRegistryString(key_.Get(), name, out.data(), 7), 0u);
        EXPECT_EQ(out[0], L'\0');
    }
}

TEST_F(RegistryReaderTest, AValueThatIsNoStringLeavesTheBufferUntouched) {
    const DWORD number = 120;
    Put(L"version", REG_DWORD, &number, sizeof(number));
    std::array<wchar_t, 8> out{};
    EXPECT_EQ(app::ReadRegistryString(key_.Get(), L"version", out.data(), 7), 0u);
    EXPECT_EQ(out[0], L'\0');
    // The zeroed buffer above cannot tell untouched from emptied; a second read over a mark can.
    out[0] = L'#';
    app::ReadRegistryString(key_.Get(), L"version", out.data(), 7);
    EXPECT_EQ(out[0], L'#');
}

TEST(ResourceOwnersTest, GdiObjectsAreDeletedWhenTheirOwnerGoes) {
    HBRUSH raw = nullptr;
    {
        const app::Brush brush(CreateSolidBrush(RGB(1, 2, 3)));
        raw = brush.Get();
        EXPECT_EQ(GetObjectType(raw), static_cast<DWORD>(OBJ_BRUSH));
    }
    EXPECT_EQ(GetObjectType(raw), 0u);
}

TEST(ResourceOwnersTest, ASelectedObjectIsPutBackAndTheMemoryDcDeleted) {
    HDC raw = nullptr;
    {
        const app::MemoryDc dc(nullptr);
        raw = dc.Get();
        HGDIOBJ original = GetCurrentObject(raw, OBJ_BRUSH);
        // Declared after the DC and outside the inner block, so the brush is deleted while the DC
        // still exists but no longer has it selected.
        const app::Brush brush(CreateSolidBrush(RGB(1, 2, 3)));
        {
            const app::SelectedObject selected(raw, brush.Get());
            EXPECT_EQ(GetCurrentObject(raw, OBJ_BRUSH), brush.Get());
        }
        EXPECT_EQ(GetCurrentObject(raw, OBJ_BRUSH), original);
    }
    EXPECT_EQ(GetObjectType(raw), 0u);
}

TEST(ResourceOwnersTest, AHandleIsClosedWhenItsOwnerGoes) {
    HANDLE raw = nullptr;
    {
        const app::ScopedHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        raw = event.Get();
        DWORD flags = 0;
        EXPECT_TRUE(GetHandleInformation(raw, &flags));
    }
    // Asked directly after the block, because Windows may give a freed handle value to the next
    // handle opened.
    DWORD flags = 0;
    EXPECT_FALSE(GetHandleInformation(raw, &flags));
}

// Looks through the processes of the whole system by file name alone, so a driver.exe started
// elsewhere counts too.
bool DriverRunning() {
    const app::ScopedHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless the size is set beforehand.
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
        // Leaves the folder first, as Windows does not remove a process's current directory.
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
    // Gives the ended process time to leave the process list; TearDown also needs it gone to
    // delete its file.
    Sleep(200);
    EXPECT_FALSE(DriverRunning());
}

}  // namespace
}  // namespace velmo::test

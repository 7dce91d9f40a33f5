#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "app/driver_process.h"
#include "driver/matching_driver.h"
#include "tests/driver/driver_download_site.h"
#include "tests/driver/folder_link.h"
#include "tests/driver/refused_opens.h"
#include "tests/driver/refused_starts.h"
#include "tests/driver/scratch_folder.h"
#include "tests/driver/test_drivers.h"
#include "tests/driver/zip_writer.h"
#include "win/child_process.h"
#include "win/folder_tree.h"
#include "win/http_download.h"
#include "win/loopback_port.h"

namespace velmo::test {
namespace {

using std::chrono::milliseconds;

constexpr char kVersion156[] = "156.0.7000.12";
constexpr char kMember[] = "chromedriver-win64/chromedriver.exe";

std::string Index(const std::string& base_url, const char* version = kVersion156, const char* platform = "win64") {
    return std::string(R"({"timestamp":"2026-12-01T00:00:00Z","milestones":{"156":{"milestone":"156","version":")") +
           version + R"(","downloads":{"chromedriver":[{"platform":")" + platform + R"(","url":")" + base_url +
           R"(/chromedriver-win64.zip"}]}}}})";
}

// Laid out as Chrome for Testing's chromedriver-win64.zip.
std::string DriverArchive(const std::string& driver, const char* member = kMember) {
    return ZipArchive({ZipMember{member, FileBytes(TestDriver(driver))},
                       ZipMember{"chromedriver-win64/LICENSE.chromedriver", "// Copyright 2015 The Chromium Authors"},
                       ZipMember{"chromedriver-win64/THIRD_PARTY_NOTICES.chromedriver", "Notices for files in it"}});
}

// What `folder` holds, all the way down, sorted.
std::vector<std::string> Tree(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        names.push_back(std::filesystem::relative(entry.path(), folder).generic_string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// What the driver listening on `port` says of itself.
std::optional<std::string> DriverOnPort(int port) {
    constexpr win::DownloadLimits kQuick{milliseconds(1000), milliseconds(2000), milliseconds(3000), 4096};
    const std::wstring origin = L"http://127.0.0.1:" + std::to_wstring(port) + L"/";
    const std::wstring loopback[] = {origin};
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (auto answer = win::DownloadText(origin + L"status", loopback, kQuick)) {
            return answer;
        }
        Sleep(100);
    }
    return std::nullopt;
}

const driver::ChosenDriver* Chosen(const driver::FoundDriver& found) {
    return std::get_if<driver::ChosenDriver>(&found);
}

const driver::HeldDriver* Held(const driver::FoundDriver& found) { return std::get_if<driver::HeldDriver>(&found); }

bool NoneFound(const driver::FoundDriver& found) { return std::holds_alternative<driver::NoDriver>(found); }

class DriverFinderTest : public testing::Test {
protected:
    void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, kTestDriverSettingsKey); }
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, kTestDriverSettingsKey); }

    driver::DriverSources Sources(const std::string& bundled) const {
        return TestDriverSources(program_.Path(), bundled, site_.BaseUrl() + "/index.json");
    }

    std::filesystem::path Cache() const { return program_.Path() / "cache"; }
    std::filesystem::path Cached(const std::string& version) const { return Cache() / version / "chromedriver.exe"; }
    std::filesystem::path Record(const std::string& version) const { return Cache() / version / "chromedriver.sha256"; }

    void PutInCache(const std::string& driver, const std::string& version) const {
        test::PutInCache(Cache(), driver, version);
    }

    std::vector<std::string> CachedFolders() const {
        std::vector<std::string> names;
        if (std::filesystem::exists(Cache())) {
            for (const auto& entry : std::filesystem::directory_iterator(Cache())) {
                names.push_back(entry.path().filename().string());
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    void ServeDriver(const std::string& driver) {
        site_.Serve("/index.json", Index(site_.BaseUrl()));
        site_.Serve("/chromedriver-win64.zip", DriverArchive(driver));
    }

    ScratchFolder program_{L"velmo-driver-finder"};
    DriverDownloadSite site_;
    win::ScopedHandle job_ = win::KillOnCloseJob();
};

TEST_F(DriverFinderTest, ADriverExeMadeForThisChromeIsStartedWithoutARequest) {
    ServeDriver("unsigned-156");
    const driver::DriverFinder finder(Sources("bundled-156"), job_.Get());
    const auto ready = finder.FindReady(156);
    ASSERT_TRUE(Chosen(ready));
    EXPECT_EQ(Chosen(ready)->file, program_.Path() / "driver.exe");
    EXPECT_EQ(site_.Requests(), 0);
}

TEST_F(DriverFinderTest, AnotherChromeGetsItsDriverDownloadedCheckedRecordedAndStarted) {
    // Chrome for Testing's drivers are unsigned; a signed one must be the publisher's.
    for (const char* served : {"unsigned-156", "signed-156"}) {
        SCOPED_TRACE(served);
        SetUp();
        std::filesystem::remove_all(Cache());
        ServeDriver(served);
        const driver::DriverFinder finder(Sources("bundled-149"), job_.Get());
        ASSERT_TRUE(NoneFound(finder.FindReady(156)));
        ASSERT_TRUE(finder.MayDownload());
        std::vector<int> steps;
        const auto downloaded = finder.Download(156, [&](int step) { steps.push_back(step); });
        EXPECT_EQ(steps, (std::vector<int>{1, 2, 3}));
        ASSERT_TRUE(Chosen(downloaded));
        EXPECT_EQ(Chosen(downloaded)->file, Cached(kVersion156));
        EXPECT_EQ(CachedFolders(), std::vector<std::string>{kVersion156}) << "nothing of the download is left over";
        EXPECT_EQ(FileBytes(Record(kVersion156)), TestDriverHash(served)) << "the SHA-256 sha256sum computes";

        const std::optional<int> port = win::FreeLoopbackPort();
        ASSERT_TRUE(port);
        const app::DriverStart driver = app::DriverProcess::Start(job_.Get(), Chosen(downloaded)->file, *port);
        ASSERT_TRUE(driver.process);
        const auto answer = DriverOnPort(*port);
        ASSERT_TRUE(answer);
        EXPECT_NE(answer->find(std::string("stand-in ") + kVersion156), std::string::npos) << *answer;
    }
}

TEST_F(DriverFinderTest, ACachedDriverThatPassesItsChecksIsUsedWithoutARequest) {
    ServeDriver("unsigned-156");
    PutInCache("signed-155", "155.0.6900.40");
    PutInCache("unsigned-156", kVersion156);
    const driver::DriverFinder finder(Sources("bundled-149"), job_.Get());
    const auto ready = finder.FindReady(156);
    ASSERT_TRUE(Chosen(ready));
    EXPECT_EQ(Chosen(ready)->file, Cached(kVersion156));
    EXPECT_EQ(site_.Requests(), 0);
}

struct CacheFault {
    const char* what;
    std::function<void(const std::filesystem::path& folder)> fault;
    // What the cache holds afterwards.
    std::vector<std::string> left = {};
};

void ChangeOneByte(const std::filesystem::path& folder) {
    std::string bytes = FileBytes(folder / "chromedriver.exe");
    bytes[0x400] ^= 0x01;
    std::ofstream(folder / "chromedriver.exe", std::ios::binary | std::ios::trunc) << bytes;
}

// Puts `driver` in the version's folder with its own hash recorded.
void Replace(const std::filesystem::path& folder, const std::string& driver) {
    std::filesystem::copy_file(TestDriver(driver), folder / "chromedriver.exe",
                               std::filesystem::copy_options::overwrite_existing);
    std::ofstream(folder / "chromedriver.sha256", std::ios::trunc) << TestDriverHash(driver);
}

TEST_F(DriverFinderTest, ACachedDriverRefusedForGoodIsRemoved) {
    const CacheFault cases[] = {
        {"one byte changed", ChangeOneByte},
        {"answers another version than its folder's",
         [](const std::filesystem::path& folder) { Replace(folder, "unsigned-156-newer"); }},
        {"signature tampered with", [](const std::filesystem::path& folder) { Replace(folder, "tampered-156"); }},
        {"no hash recorded",
         [](const std::filesystem::path& folder) { std::filesystem::remove(folder / "chromedriver.sha256"); }},
        // Windows will not delete it, and would not let a new download replace it.
        {"one byte changed in a read-only file",
         [](const std::filesystem::path& folder) {
             ChangeOneByte(folder);
             SetFileAttributesW((folder / "chromedriver.exe").c_str(), FILE_ATTRIBUTE_READONLY);
         },
         {"set-aside"}},
    };
    for (const CacheFault& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(Cache());
        PutInCache("unsigned-156", kVersion156);
        c.fault(Cache() / kVersion156);
        const driver::DriverFinder finder(Sources("bundled-149"), job_.Get());
        EXPECT_TRUE(NoneFound(finder.FindReady(156)));
        EXPECT_EQ(CachedFolders(), c.left) << "its version's place is free for a new download";
        for (const auto& entry : std::filesystem::recursive_directory_iterator(Cache())) {
            SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
        }
    }
    EXPECT_EQ(site_.Requests(), 0);
}

TEST_F(DriverFinderTest, AChangedCachedDriverIsFetchedAgain) {
    ServeDriver("unsigned-156");
    PutInCache("unsigned-156", kVersion156);
    ChangeOneByte(Cache() / kVersion156);
    const driver::DriverFinder finder(Sources("bundled-149"), job_.Get());
    ASSERT_TRUE(NoneFound(finder.FindReady(156)));
    const auto fetched = finder.Download(156, [](int) {});
    ASSERT_TRUE(Chosen(fetched));
    EXPECT_EQ(Chosen(fetched)->file, Cached(kVersion156));
    EXPECT_TRUE(FileBytes(Cached(kVersion156)) == FileBytes(TestDriver("unsigned-156")));
    EXPECT_EQ(FileBytes(Record(kVersion156)), TestDriverHash("unsigned-156"));
}

struct HeldCase {
    const char* what;
    // Looks for the driver while the fault lasts.
    std::function<driver::FoundDriver()> find;
    DWORD system_error;
};

TEST_F(DriverFinderTest, ACachedDriverThatMayPassLaterIsKeptAndAnsweredAsHeld) {
    PutInCache("unsigned-156", kVersion156);
    const auto find = [&](const driver::DriverSources& sources) {
        return driver::DriverFinder(sources, job_.Get()).FindReady(156);
    };
    const HeldCase cases[] = {
        {"its --version answer does not come in time",
         [&] {
             driver::DriverSources sources = Sources("bundled-149");
             sources.version_limit = milliseconds(0);
             return find(sources);
         },
         ERROR_SUCCESS},
        {"another program holds it locked",
         [&] {
             const win::ScopedHandle locked(
                 CreateFileW(Cached(kVersion156).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
             EXPECT_NE(locked.Get(), INVALID_HANDLE_VALUE);
             return find(Sources("bundled-149"));
         },
         ERROR_SHARING_VIOLATION},
        {"an antivirus program finds it infected",
         [&] {
             const RefusedStarts refused(225);  // ERROR_VIRUS_INFECTED
             return find(Sources("bundled-149"));
         },
         225},
        {"a policy of the computer blocks it",
         [&] {
             const RefusedStarts refused(1260);  // ERROR_ACCESS_DISABLED_BY_POLICY
             return find(Sources("bundled-149"));
         },
         1260},
        {"an antivirus program ends it before it answers",
         [&] {
             const RefusedStarts refused(RefusedStarts::kEndsAtOnce);
             return find(Sources("bundled-149"));
         },
         ERROR_SUCCESS},
    };
    for (const HeldCase& c : cases) {
        SCOPED_TRACE(c.what);
        const driver::FoundDriver found = c.find();
        ASSERT_TRUE(Held(found));
        EXPECT_EQ(Held(found)->file, Cached(kVersion156));
        EXPECT_EQ(Held(found)->system_error, c.system_error);
        EXPECT_EQ(CachedFolders(), std::vector<std::string>{kVersion156});
        EXPECT_TRUE(FileBytes(Cached(kVersion156)) == FileBytes(TestDriver("unsigned-156")));
    }
    const auto ready = find(Sources("bundled-149"));
    ASSERT_TRUE(Chosen(ready)) << "used at the next start";
    EXPECT_EQ(Chosen(ready)->file, Cached(kVersion156));
    EXPECT_EQ(site_.Requests(), 0);
}

// Holds the download's unpacked driver open from the moment it appears, as an
// antivirus program scanning it does, without letting it be moved or
// deleted; lets it go a moment after its move into `placed` was first tried,
// or, `for_good`, only when this goes.
class ScannerHoldingTheMove {
public:
    ScannerHoldingTheMove(std::filesystem::path incoming, std::filesystem::path placed, bool for_good)
        : for_good_(for_good),
          watcher_([this, incoming = std::move(incoming), placed = std::move(placed)] { Hold(incoming, placed); }) {}
    ~ScannerHoldingTheMove() {
        done_ = true;
        watcher_.join();
    }
    ScannerHoldingTheMove(const ScannerHoldingTheMove&) = delete;
    ScannerHoldingTheMove& operator=(const ScannerHoldingTheMove&) = delete;

    bool HeldDuringTheMove() const { return held_during_the_move_; }

private:
    void Hold(const std::filesystem::path& incoming, const std::filesystem::path& placed) {
        HANDLE file = INVALID_HANDLE_VALUE;
        while (!done_ && file == INVALID_HANDLE_VALUE) {
            file = CreateFileW(incoming.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
            Sleep(1);
        }
        // The version's folder is made just before the move.
        while (!done_ && !std::filesystem::exists(placed.parent_path())) {
            Sleep(1);
        }
        held_during_the_move_ = file != INVALID_HANDLE_VALUE && !done_;
        Sleep(100);
        while (for_good_ && !done_) {
            Sleep(10);
        }
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
        }
    }

    const bool for_good_;
    std::atomic<bool> done_{false};
    std::atomic<bool> held_during_the_move_{false};
    std::thread watcher_;
};

enum class Scanner { kNone, kHoldsTheMoveAMoment, kHoldsTheMoveForGood };

struct HeldDownload {
    const char* what;
    const char* served;
    milliseconds version_limit;
    Scanner scanner;
    // Windows' refusal of every open of the new driver, if any.
    std::optional<DWORD> open_refusal;
    // Used by this download, or kept for the next start.
    bool used_at_once;
};

TEST_F(DriverFinderTest, ANewDownloadThatAnAntivirusProgramHoldsIsKeptAndUsed) {
    const HeldDownload cases[] = {
        {"its check times out once, while the new file is scanned", "scanned-156", milliseconds(600), Scanner::kNone,
         std::nullopt, true},
        {"its check times out every time", "unsigned-156", milliseconds(0), Scanner::kNone, std::nullopt, false},
        {"it is held open without FILE_SHARE_DELETE while it is moved", "unsigned-156", milliseconds(5000),
         Scanner::kHoldsTheMoveAMoment, std::nullopt, true},
        {"it is held open without FILE_SHARE_DELETE through every try of its move", "unsigned-156", milliseconds(5000),
         Scanner::kHoldsTheMoveForGood, std::nullopt, true},
        {"an antivirus program refuses its open while it scans it", "unsigned-156", milliseconds(5000), Scanner::kNone,
         225, false},
    };
    for (const HeldDownload& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        std::filesystem::remove_all(Cache());
        ServeDriver(c.served);
        driver::DriverSources sources = Sources("bundled-149");
        sources.version_limit = c.version_limit;
        sources.held_pause = milliseconds(200);
        const driver::DriverFinder finder(sources, job_.Get());
        std::optional<ScannerHoldingTheMove> scanner;
        if (c.scanner != Scanner::kNone) {
            scanner.emplace(Cache() / "incoming" / "chromedriver.exe", Cached(kVersion156),
                            c.scanner == Scanner::kHoldsTheMoveForGood);
        }
        std::optional<RefusedOpens> refused;
        if (c.open_refusal) {
            refused.emplace(Cache() / "incoming" / "chromedriver.exe", *c.open_refusal);
        }
        const driver::FoundDriver downloaded = finder.Download(156, [](int) {});
        refused.reset();
        if (scanner) {
            EXPECT_TRUE(scanner->HeldDuringTheMove());
            scanner.reset();
        }
        EXPECT_TRUE(finder.MayDownload()) << "no failed download is remembered";
        std::vector<std::string> folders = CachedFolders();
        // A file held there to the end is removed at the next download.
        std::erase(folders, "incoming");
        EXPECT_EQ(folders, std::vector<std::string>{kVersion156});
        EXPECT_EQ(FileBytes(Record(kVersion156)), TestDriverHash(c.served));
        if (c.used_at_once) {
            ASSERT_TRUE(Chosen(downloaded));
            EXPECT_EQ(Chosen(downloaded)->file, Cached(kVersion156));
        } else {
            ASSERT_TRUE(Held(downloaded));
            EXPECT_EQ(Held(downloaded)->file, Cached(kVersion156)) << "kept where it is named";
            EXPECT_EQ(Held(downloaded)->system_error, c.open_refusal.value_or(ERROR_SUCCESS));
            const auto ready = driver::DriverFinder(Sources("bundled-149"), job_.Get()).FindReady(156);
            ASSERT_TRUE(Chosen(ready)) << "used at the next start";
            EXPECT_EQ(Chosen(ready)->file, Cached(kVersion156));
        }
    }
}

TEST_F(DriverFinderTest, AJunctionInTheCacheIsNeverFollowed) {
    struct LinkCase {
        const char* what;
        // Made a link in place of a folder, to a folder elsewhere that holds
        // `inside` what the folder would.
        std::filesystem::path link;
        std::filesystem::path inside;
    };
    const LinkCase cases[] = {
        {"a version's folder", Cache() / kVersion156, ""},
        {"the cache folder", Cache(), kVersion156},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        win::RemoveTree(Cache());
        ServeDriver("unsigned-156");
        const ScratchFolder elsewhere(L"velmo-driver-elsewhere");
        const std::filesystem::path held = elsewhere.Path() / c.inside;
        std::filesystem::create_directories(held);
        // A driver that would pass every check, were it used.
        std::filesystem::copy_file(TestDriver("unsigned-156"), held / "chromedriver.exe");
        std::ofstream(held / "chromedriver.sha256", std::ios::binary) << TestDriverHash("unsigned-156");
        const std::vector<std::string> before = Tree(elsewhere.Path());
        std::filesystem::create_directories(c.link.parent_path());
        ASSERT_TRUE(MakeFolderLink(c.link, elsewhere.Path()));

        const driver::DriverFinder finder(Sources("bundled-149"), job_.Get());
        EXPECT_TRUE(NoneFound(finder.FindReady(156))) << "not used";
        // Where a link cannot be removed, as under Wine, nothing is placed.
        if (Chosen(finder.Download(156, [](int) {}))) {
            EXPECT_FALSE(win::IsLink(Cache() / kVersion156)) << "the link was removed, not written through";
        }
        EXPECT_EQ(Tree(elsewhere.Path()), before) << "nothing added or removed where the link points";
        EXPECT_TRUE(FileBytes(held / "chromedriver.exe") == FileBytes(TestDriver("unsigned-156")));
        EXPECT_EQ(FileBytes(held / "chromedriver.sha256"), TestDriverHash("unsigned-156"));
        RemoveFolderLink(c.link);
    }
}

TEST_F(DriverFinderTest, ADownloadKeepsTheTwoNewestVersions) {
    ServeDriver("unsigned-156");
    PutInCache("signed-155", "154.0.6800.1");
    PutInCache("signed-155", "155.0.6900.40");
    const driver::DriverFinder finder(Sources("bundled-149"), job_.Get());
    ASSERT_TRUE(Chosen(finder.Download(156, [](int) {})));
    EXPECT_EQ(CachedFolders(), (std::vector<std::string>{"155.0.6900.40", kVersion156}));
}

struct FailedDownload {
    const char* what;
    std::function<void(DriverDownloadSite&)> site;
};

TEST_F(DriverFinderTest, EveryFailedDownloadLeavesNothingAndIsNotRepeatedWithinTheHour) {
    const auto index = [](DriverDownloadSite& site) { site.Serve("/index.json", Index(site.BaseUrl())); };
    const auto archive = [index](const std::string& driver, const char* member = kMember) {
        return [index, driver, member](DriverDownloadSite& site) {
            index(site);
            site.Serve("/chromedriver-win64.zip", DriverArchive(driver, member));
        };
    };
    const FailedDownload cases[] = {
        {"endpoint refused", [](DriverDownloadSite& site) { site.Stop(); }},
        {"index not found", [](DriverDownloadSite&) {}},
        {"index stalled", [](DriverDownloadSite& site) { site.Stall("/index.json"); }},
        {"garbled index", [](DriverDownloadSite& site) { site.Serve("/index.json", "{\"milestones\":{\"156\""); }},
        {"no win64 entry",
         [](DriverDownloadSite& site) { site.Serve("/index.json", Index(site.BaseUrl(), kVersion156, "win32")); }},
        {"archive stalled",
         [index](DriverDownloadSite& site) {
             index(site);
             site.Stall("/chromedriver-win64.zip");
         }},
        {"archive over the size limit",
         [index](DriverDownloadSite& site) {
             index(site);
             site.AnnounceLength("/chromedriver-win64.zip", 64ULL * 1024 * 1024 + 1);
         }},
        {"archive without the driver", archive("unsigned-156", "chromedriver-win64/chromedriver")},
        {"driver named with ../", archive("unsigned-156", "chromedriver-win64/../chromedriver.exe")},
        {"driver whose signature was tampered with", archive("tampered-156")},
        {"driver signed under an untrusted root", archive("untrusted-156")},
        {"driver signed by another organisation", archive("stranger-156")},
        {"driver for another Chrome", archive("signed-155")},
        {"driver of another version than the index names", archive("unsigned-156-newer")},
    };
    for (const FailedDownload& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        DriverDownloadSite site;
        c.site(site);
        const driver::DriverFinder finder(
            TestDriverSources(program_.Path(), "bundled-149", site.BaseUrl() + "/index.json"), job_.Get());
        const ULONGLONG started = GetTickCount64();
        EXPECT_TRUE(NoneFound(finder.Download(156, [](int) {})));
        EXPECT_LT(GetTickCount64() - started, 8000u) << "within the time limits";
        EXPECT_TRUE(CachedFolders().empty());
        EXPECT_FALSE(finder.MayDownload()) << "not again within the hour";
    }
}

TEST_F(DriverFinderTest, ADownloadIsTriedAgainAnHourAfterAFailure) {
    const driver::DriverFinder finder(Sources("bundled-149"), job_.Get());
    ASSERT_TRUE(NoneFound(finder.Download(156, [](int) {})));
    ASSERT_FALSE(finder.MayDownload());
    const auto failed_minutes_ago = [](ULONGLONG minutes) {
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kTestDriverSettingsKey, 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
        FILETIME now{};
        GetSystemTimeAsFileTime(&now);
        const ULONGLONG earlier =
            ((static_cast<ULONGLONG>(now.dwHighDateTime) << 32) | now.dwLowDateTime) - minutes * 60 * 10'000'000;
        RegSetValueExW(key, L"DriverDownloadFailed", 0, REG_QWORD, reinterpret_cast<const BYTE*>(&earlier),
                       sizeof(earlier));
        RegCloseKey(key);
    };
    failed_minutes_ago(59);
    EXPECT_FALSE(finder.MayDownload());
    failed_minutes_ago(61);
    EXPECT_TRUE(finder.MayDownload());
}

}  // namespace
}  // namespace velmo::test

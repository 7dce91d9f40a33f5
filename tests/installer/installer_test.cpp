#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/credentials.h"
#include "app/main_window.h"
#include "build_settings.h"
#include "resources/resource_ids.h"
#include "schedule/task_xml.h"
#include "tests/app/desktop.h"
#include "tests/app/screen.h"
#include "tests/app/stand_in_chrome.h"
#include "tests/driver/folder_link.h"
#include "win/handles.h"
#include "win/known_folder.h"
#include "win/running_program_mutex.h"
#include "win/task_scheduler.h"
#include "win/user_sid.h"
#include "win/wide_text.h"

namespace velmo::test {
namespace {

namespace fs = std::filesystem;
using win::ScopedHandle;

constexpr wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\VelmoAnalyzer";
constexpr wchar_t kChromeKey[] = L"Software\\Google\\Chrome\\BLBeacon";
// The installer's exit code when it will not replace a running program.
constexpr DWORD kProgramRunning = 2;

// Where an install lists the files it wrote, one a line.
constexpr wchar_t kFileList[] = L"VelmoAnalyzer-files.txt";

// The programs' files, which every install holds; the uninstaller comes beside them.
const std::vector<fs::path> kProgramFiles = {
    "VelmoAnalyzer.exe",        "velmo-analyzer-cli.exe", "README.md",
    "licences/curl.txt",        "licences/picojson.txt",  "licences/mingw-w64-runtime.txt",
    "licences/gcc-runtime.txt",
};

fs::path DefaultFolder() { return win::KnownFolder(FOLDERID_LocalAppData) / "Programs" / "VelmoAnalyzer"; }
fs::path StartMenuShortcut() { return win::KnownFolder(FOLDERID_Programs) / "VelmoAnalyzer.lnk"; }
fs::path DesktopShortcut() { return win::KnownFolder(FOLDERID_Desktop) / "VelmoAnalyzer.lnk"; }
fs::path ProgramData() { return win::KnownFolder(FOLDERID_LocalAppData) / "VelmoAnalyzer"; }
fs::path DownloadedDrivers() { return ProgramData() / "drivers"; }

// The task that updates the gadget data on its own, as the program names it.
const std::wstring kTaskFolder = win::WideFromUtf8(schedule::TaskFolder());
std::wstring UsersTask() { return win::WideFromUtf8(schedule::TaskName(win::Utf8FromWide(win::CurrentUserSid()))); }
constexpr wchar_t kOtherUsersTask[] = L"Gadgets update S-1-5-21-1-2-3-1001";
constexpr wchar_t kSchedule[] = L"Mon Thu 18:30 logon";

// Registers the task as the program's schedule window does.
bool RegisterTask(const std::wstring& name, const fs::path& program) {
    const schedule::Schedule mondays_and_thursdays{{true, false, false, true}, {18, 30}, true};
    const std::string xml = schedule::TaskXml(
        mondays_and_thursdays, {win::Utf8FromWide(win::CurrentUserSid()), win::Utf8FromWide(program.wstring())},
        schedule::LocalTime{2027, 1, 4, 9, 0, 0, 60});
    return win::RegisterTaskXml(kTaskFolder, name, win::WideFromUtf8(xml)).Succeeded();
}

bool TaskExists(const std::wstring& name) { return win::FindTask(kTaskFolder, name).exists; }

// Task Scheduler keeps each folder's tasks in a folder of its store.
fs::path TaskStoreFolder() {
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    return fs::path(system) / L"Tasks" / kTaskFolder.substr(1);
}
// Made by the installer_package fixture, relative to the build folder where the tests run.
fs::path Installer() { return fs::absolute(VELMO_TEST_INSTALLER); }
// The ZIP of the same build, unpacked as a player unpacks it: its top folder.
fs::path UnpackedZip() { return fs::absolute(VELMO_TEST_UNPACKED_ZIP); }
// A folder of the player's own, which a link in the program's data may point to.
fs::path PlayersFolder() { return fs::temp_directory_path() / "velmo-installer-players-folder"; }

fs::path TestFolder() {
    std::array<wchar_t, MAX_PATH> path{};
    GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    return fs::path(path.data()).parent_path();
}

// A file an earlier version put in the folder and listed, which this one no
// longer ships: retired\part.dll.
void AddRetiredFile(const fs::path& folder) {
    fs::create_directories(folder / "retired");
    std::ofstream(folder / "retired" / "part.dll") << "an earlier version's";
    std::ofstream(folder / kFileList, std::ios::binary | std::ios::app) << "retired\\part.dll\r\n";
}

std::wstring Quoted(const fs::path& path) { return L"\"" + path.wstring() + L"\""; }

std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file under the folder with its bytes.
std::map<fs::path, std::string> FolderContents(const fs::path& folder) {
    std::map<fs::path, std::string> contents;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        contents[entry.path()] = entry.is_regular_file() ? Contents(entry.path()) : std::string();
    }
    return contents;
}

// The names the running programs hold their mutex under: in their session's
// namespace and, for their user, in the global one.
std::vector<std::wstring> RunningProgramMutexNames() { return win::RunningProgramMutexNames(build::kRunningMutex); }

bool MutexExists(const std::wstring& name) {
    HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, name.c_str());
    if (mutex == nullptr) {
        return GetLastError() == ERROR_ACCESS_DENIED;
    }
    CloseHandle(mutex);
    return true;
}

bool AnyRunningProgramMutexExists() {
    const std::vector<std::wstring> names = RunningProgramMutexNames();
    return std::any_of(names.begin(), names.end(), MutexExists);
}

bool EveryRunningProgramMutexExists() {
    const std::vector<std::wstring> names = RunningProgramMutexNames();
    return std::all_of(names.begin(), names.end(), MutexExists);
}

// Runs a command line to its end and the end of every process it starts: the
// uninstaller hands its work to a copy of itself and returns at once.
DWORD RunToEnd(std::wstring command_line) {
    const ScopedHandle job(CreateJobObjectW(nullptr, nullptr));
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION created{};
    if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr,
                        &startup, &created)) {
        ADD_FAILURE() << "cannot start the installer or uninstaller";
        return STILL_ACTIVE;
    }
    const ScopedHandle process(created.hProcess);
    const ScopedHandle thread(created.hThread);
    AssignProcessToJobObject(job.Get(), process.Get());
    ResumeThread(thread.Get());
    const bool ended = WaitUntil(
        [&] {
            JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
            QueryInformationJobObject(job.Get(), JobObjectBasicAccountingInformation, &accounting, sizeof(accounting),
                                      nullptr);
            return accounting.ActiveProcesses == 0;
        },
        milliseconds(60000));
    EXPECT_TRUE(ended) << "still running after a minute";
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(process.Get(), &code);
    return code;
}

DWORD InstallSilently(const std::wstring& options = L"") { return RunToEnd(Quoted(Installer()) + L" /S" + options); }
std::wstring ChosenFolderOption(const fs::path& folder) { return L" /D=" + folder.wstring(); }

// The installed command-line runner as a player leaves it in a console
// window, waiting at its password prompt; ended when this goes.
class RunnerAtPasswordPrompt {
public:
    explicit RunnerAtPasswordPrompt(const fs::path& folder) {
        std::wstring command = Quoted(folder / "velmo-analyzer-cli.exe") + L" gadgets --user u --password-stdin";
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION created{};
        if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr, nullptr,
                            &startup, &created)) {
            ADD_FAILURE() << "cannot start the command-line runner";
            return;
        }
        process_ = ScopedHandle(created.hProcess);
        CloseHandle(created.hThread);
    }
    ~RunnerAtPasswordPrompt() {
        if (process_) {
            TerminateProcess(process_.Get(), 1);
            WaitForSingleObject(process_.Get(), 10000);
        }
    }
    RunnerAtPasswordPrompt(const RunnerAtPasswordPrompt&) = delete;
    RunnerAtPasswordPrompt& operator=(const RunnerAtPasswordPrompt&) = delete;

    bool StillWaiting() const { return process_ && WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT; }

private:
    ScopedHandle process_;
};

bool KeyExists(const wchar_t* key) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &opened) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(opened);
    return true;
}

std::optional<std::wstring> RegistryText(const wchar_t* key, const wchar_t* name) {
    DWORD size = 0;
    if (RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_SZ, nullptr, nullptr, &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::wstring text(size / sizeof(wchar_t), L'\0');
    RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_SZ, nullptr, text.data(), &size);
    text.resize(wcslen(text.c_str()));
    return text;
}

std::optional<DWORD> RegistryNumber(const wchar_t* key, const wchar_t* name) {
    DWORD value = 0;
    DWORD size = sizeof(value);
    if (RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return value;
}

void SetRegistryText(const wchar_t* key, const wchar_t* name, const std::wstring& text) {
    RegSetKeyValueW(HKEY_CURRENT_USER, key, name, REG_SZ, text.c_str(),
                    static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

fs::path ShortcutTarget(const fs::path& shortcut) {
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&link)))) {
        return {};
    }
    std::array<wchar_t, MAX_PATH> target{};
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_PPV_ARGS(&file)))) {
        if (SUCCEEDED(file->Load(shortcut.c_str(), STGM_READ))) {
            link->GetPath(target.data(), static_cast<int>(target.size()), nullptr, SLGP_RAWPATH);
        }
        file->Release();
    }
    link->Release();
    return target.data();
}

bool Running(std::initializer_list<const wchar_t*> programs) {
    const ScopedHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more; more = Process32NextW(snapshot.Get(), &entry)) {
        for (const wchar_t* program : programs) {
            if (_wcsicmp(entry.szExeFile, program) == 0) {
                return true;
            }
        }
    }
    return false;
}

bool ProgramOrDriverRunning() { return Running({L"VelmoAnalyzer.exe", L"driver.exe"}); }

RECT ClientOnScreen(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    return client;
}

bool ShowsLogo(const Image& client) {
    const Image logo = LoadSkin(VELMO_BITMAP_LOGO);
    for (int y = 0; y < 64; y += 7) {
        for (int x = 0; x < 64; x += 7) {
            if (client.width < 118 + 64 || client.height < 50 + 64 || client.At(118 + x, 50 + y) != logo.At(x, y)) {
                return false;
            }
        }
    }
    return true;
}

// Each test starts from a prefix without the program and leaves it so.
class InstallerTest : public testing::Test {
protected:
    void SetUp() override {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        chosen_ = fs::temp_directory_path() / "velmo-installer-chosen";
        RemoveEveryTrace();
        // The installer rightly refuses to run beside a running copy; one that
        // another test's program leaves in this prefix would fail these tests
        // with the installer's refusal and no word of why.
        const auto running_copy = [] {
            return AnyRunningProgramMutexExists() || FindWindowW(app::kMainWindowClass, nullptr) != nullptr;
        };
        ASSERT_TRUE(WaitUntil([&] { return !running_copy(); }, milliseconds(10000)))
            << (AnyRunningProgramMutexExists() ? "another program holds the running programs' mutex"
                                               : "another program's main window is open");
    }

    void TearDown() override {
        CloseProgram();
        RemoveEveryTrace();
        CoUninitialize();
    }

    void RemoveEveryTrace() const {
        win::DeleteTaskAndEmptyFolder(kTaskFolder, kOtherUsersTask);
        win::DeleteTaskAndEmptyFolder(kTaskFolder, UsersTask());
        RegDeleteTreeW(HKEY_CURRENT_USER, kUninstallKey);
        RegDeleteTreeW(HKEY_CURRENT_USER, app::kCredentialsKey);
        RegDeleteTreeW(HKEY_CURRENT_USER, kChromeKey);
        // Links first: remove_all would walk through them into the player's folder.
        RemoveFolderLink(DownloadedDrivers());
        RemoveFolderLink(ProgramData());
        std::error_code ignored;
        for (const fs::path& path :
             {DefaultFolder(), chosen_, StartMenuShortcut(), DesktopShortcut(), ProgramData(), PlayersFolder()}) {
            fs::remove_all(path, ignored);
        }
    }

    // The installed program as a player starts it, from the Start menu, with
    // the stand-in driver beside it and Chrome present.
    HWND StartFromStartMenu(const fs::path& folder) {
        PrepareDesktop();
        fs::copy_file(TestFolder() / "stand_in_driver.exe", folder / "driver.exe");
        SetRegistryText(kChromeKey, L"version", kStandInChromeVersionW);
        const std::wstring shortcut = StartMenuShortcut().wstring();
        SHELLEXECUTEINFOW execute{};
        execute.cbSize = sizeof(execute);
        execute.lpFile = shortcut.c_str();
        execute.nShow = SW_SHOWNORMAL;
        EXPECT_TRUE(ShellExecuteExW(&execute));
        HWND main = WaitForWindow(app::kMainWindowClass, milliseconds(15000));
        // Start-up holds the window until its driver runs.
        EXPECT_TRUE(WaitUntil([] { return Running({L"driver.exe"}); }, milliseconds(15000)));
        EXPECT_TRUE(WaitUntil([&] { return main && IsWindowEnabled(main); }));
        return main;
    }

    // The program ends its driver as it closes; until both are gone, their files stay in use.
    static void CloseProgram() {
        HWND main = FindWindowW(app::kMainWindowClass, nullptr);
        if (main != nullptr) {
            PostMessageW(main, WM_CLOSE, 0, 0);
        }
        EXPECT_TRUE(WaitUntil([] { return !ProgramOrDriverRunning(); }, milliseconds(10000)));
    }

    fs::path chosen_;
};

struct FolderCase {
    const char* name;
    bool choose_folder;
};

class SilentInstallTest : public InstallerTest, public testing::WithParamInterface<FolderCase> {};

TEST_P(SilentInstallTest, PutsTheFilesTheStartMenuShortcutAndTheUninstallEntryInPlace) {
    const bool chosen = GetParam().choose_folder;
    const fs::path folder = chosen ? chosen_ : DefaultFolder();
    ASSERT_EQ(InstallSilently(chosen ? ChosenFolderOption(folder) : L""), 0u);

    std::uintmax_t program_bytes = 0;
    for (const fs::path& file : kProgramFiles) {
        ASSERT_TRUE(fs::is_regular_file(folder / file)) << file;
        program_bytes += fs::file_size(folder / file);
    }
    EXPECT_TRUE(fs::is_regular_file(folder / "Uninstall.exe"));
    EXPECT_FALSE(fs::exists(folder / "driver.exe")) << "this build was given no driver";
    EXPECT_TRUE(fs::equivalent(ShortcutTarget(StartMenuShortcut()), folder / "VelmoAnalyzer.exe"));
    EXPECT_FALSE(fs::exists(DesktopShortcut())) << "the desktop shortcut is unticked by default";

    const std::wstring path = folder.wstring();
    const std::pair<const wchar_t*, std::wstring> texts[] = {
        {L"DisplayName", L"VelmoAnalyzer"},
        {L"DisplayVersion", VELMO_TEST_VERSION},
        {L"Publisher", L"Velmo Analyzer"},
        {L"DisplayIcon", path + L"\\VelmoAnalyzer.exe,0"},
        {L"UninstallString", L"\"" + path + L"\\Uninstall.exe\""},
        {L"QuietUninstallString", L"\"" + path + L"\\Uninstall.exe\" /S"},
        {L"InstallLocation", path},
    };
    for (const auto& [name, expected] : texts) {
        EXPECT_EQ(RegistryText(kUninstallKey, name), expected) << name;
    }
    EXPECT_EQ(RegistryNumber(kUninstallKey, L"NoModify"), 1u);
    EXPECT_EQ(RegistryNumber(kUninstallKey, L"NoRepair"), 1u);
    EXPECT_NEAR(RegistryNumber(kUninstallKey, L"EstimatedSize").value_or(0), program_bytes / 1024.0,
                kProgramFiles.size())
        << "the programs' size in KiB";
}

INSTANTIATE_TEST_SUITE_P(Folders, SilentInstallTest,
                         testing::Values(FolderCase{"IntoTheUsersProgramsFolder", false},
                                         FolderCase{"IntoAFolderGivenWithD", true}),
                         [](const testing::TestParamInfo<FolderCase>& info) { return info.param.name; });

TEST_F(InstallerTest, TheInstalledProgramStartsFromTheStartMenuAndShowsItsMainWindow) {
    ASSERT_EQ(InstallSilently(ChosenFolderOption(chosen_)), 0u);
    HWND main = StartFromStartMenu(chosen_);
    ASSERT_NE(main, nullptr);
    SetForegroundWindow(main);
    EXPECT_TRUE(WaitUntil([&] { return ShowsLogo(CaptureScreen(ClientOnScreen(main))); }));
    SavePng(CaptureScreen(WindowRect(main)), "screenshots/installed_main_window.png");
    EXPECT_EQ(TextOf(main), L"VelmoAnalyzer");
}

struct RunningCase {
    const char* name;
    // Otherwise the program, started from the Start menu.
    bool command_line_runner;
};

void PrintTo(const RunningCase& c, std::ostream* out) { *out << c.name; }

class RunningCopyTest : public InstallerTest, public testing::WithParamInterface<RunningCase> {};

TEST_P(RunningCopyTest, SilentInstallAndUninstallExitWithTwoAndChangeNothingInTheFolder) {
    ASSERT_EQ(InstallSilently(ChosenFolderOption(chosen_)), 0u);
    std::optional<RunnerAtPasswordPrompt> runner;
    if (GetParam().command_line_runner) {
        runner.emplace(chosen_);
    } else {
        ASSERT_NE(StartFromStartMenu(chosen_), nullptr);
    }
    ASSERT_TRUE(WaitUntil(EveryRunningProgramMutexExists))
        << "the running copy does not hold its mutex under every name";
    // Marks an installed file, to see whether anything replaces it.
    std::ofstream(chosen_ / "README.md", std::ios::binary) << "marked";
    const std::map<fs::path, std::string> before = FolderContents(chosen_);

    EXPECT_EQ(InstallSilently(), kProgramRunning);
    EXPECT_TRUE(FolderContents(chosen_) == before) << "the install changed the folder";
    EXPECT_EQ(RunToEnd(Quoted(chosen_ / "Uninstall.exe") + L" /S _?=" + chosen_.wstring()), kProgramRunning);
    EXPECT_TRUE(FolderContents(chosen_) == before) << "the uninstall changed the folder";
    EXPECT_TRUE(KeyExists(kUninstallKey));
    if (runner) {
        EXPECT_TRUE(runner->StillWaiting()) << "the runner left its password prompt";
    }

    runner.reset();
    CloseProgram();
    EXPECT_EQ(InstallSilently(), 0u);
    EXPECT_FALSE(Contents(chosen_ / "README.md") == "marked") << "the closed program's files are replaced";
}

INSTANTIATE_TEST_SUITE_P(Copies, RunningCopyTest,
                         testing::Values(RunningCase{"TheProgram", false},
                                         RunningCase{"TheCommandLineRunnerAtItsPasswordPrompt", true}),
                         [](const testing::TestParamInfo<RunningCase>& info) { return info.param.name; });

// A Task Scheduler task run whether the user is logged on or not runs in a
// session of its own, where only the mutex in the global namespace shows.
TEST_F(InstallerTest, TheUsersMutexInTheGlobalNamespaceMakesSilentInstallExitWithTwoAndWriteNothing) {
    const std::vector<std::wstring> names = RunningProgramMutexNames();
    const auto global = std::find_if(names.begin(), names.end(),
                                     [](const std::wstring& name) { return name.rfind(L"Global\\", 0) == 0; });
    ASSERT_NE(global, names.end()) << "no name in the global namespace";
    const ScopedHandle held(CreateMutexW(nullptr, FALSE, global->c_str()));
    ASSERT_TRUE(held);

    EXPECT_EQ(InstallSilently(ChosenFolderOption(chosen_)), kProgramRunning);
    EXPECT_FALSE(fs::exists(chosen_)) << "the install wrote something";
}

TEST_F(InstallerTest, InstallingOverAnOlderInstallReplacesItWhereItIs) {
    ASSERT_EQ(InstallSilently(ChosenFolderOption(chosen_)), 0u);
    const std::string readme = Contents(chosen_ / "README.md");
    std::ofstream(chosen_ / "README.md", std::ios::binary) << "the older version's";
    SetRegistryText(kUninstallKey, L"DisplayVersion", L"1.33.0");
    // The older version kept no list of the files it wrote.
    fs::remove(chosen_ / kFileList);

    ASSERT_EQ(InstallSilently(), 0u);
    EXPECT_TRUE(Contents(chosen_ / "README.md") == readme) << "the older version's file is replaced";
    EXPECT_EQ(RegistryText(kUninstallKey, L"DisplayVersion"), VELMO_TEST_VERSION);
    EXPECT_EQ(RegistryText(kUninstallKey, L"InstallLocation"), chosen_.wstring());
    EXPECT_FALSE(fs::exists(DefaultFolder())) << "no second copy";
    EXPECT_TRUE(fs::equivalent(ShortcutTarget(StartMenuShortcut()), chosen_ / "VelmoAnalyzer.exe"));
}

TEST_F(InstallerTest, InstallingOverTheSameVersionKeepsTheSchedule) {
    ASSERT_EQ(InstallSilently(ChosenFolderOption(chosen_)), 0u);
    SetRegistryText(app::kCredentialsKey, L"Schedule", kSchedule);
    ASSERT_TRUE(RegisterTask(UsersTask(), chosen_ / "VelmoAnalyzer.exe"));

    ASSERT_EQ(InstallSilently(), 0u);
    EXPECT_EQ(RegistryText(app::kCredentialsKey, L"Schedule"), kSchedule);
    EXPECT_TRUE(TaskExists(UsersTask()));
}

// The player unpacked an older version's ZIP and installs into its folder.
TEST_F(InstallerTest, InstallingOverAnUnpackedOlderZipReplacesItsFilesAndUninstallingLeavesNothing) {
    // The older ZIP as the ZIP lays itself out, its list of files included:
    // this build's, with an older version's bytes in each of its files and a
    // file it shipped that this version no longer does.
    fs::copy(UnpackedZip(), chosen_, fs::copy_options::recursive);
    ASSERT_TRUE(fs::is_regular_file(chosen_ / kFileList)) << "the ZIP carries its list of files";
    std::map<fs::path, std::uintmax_t> shipped;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(chosen_)) {
        if (entry.is_regular_file() && entry.path().filename() != kFileList) {
            shipped[entry.path()] = entry.file_size();
            std::ofstream(entry.path(), std::ios::binary) << "1.33.0's " << entry.path().filename().string();
        }
    }
    AddRetiredFile(chosen_);

    ASSERT_EQ(InstallSilently(ChosenFolderOption(chosen_)), 0u);
    // Each package strips the programs anew, which stamps them with the time,
    // so a file's size tells the two versions apart, not its bytes.
    for (const auto& [file, size] : shipped) {
        EXPECT_EQ(fs::file_size(file), size) << file << " is not this version's";
    }
    EXPECT_FALSE(fs::exists(chosen_ / "retired")) << "the file the older version shipped and then its folder go";
    EXPECT_TRUE(fs::equivalent(ShortcutTarget(StartMenuShortcut()), chosen_ / "VelmoAnalyzer.exe"));

    const std::optional<std::wstring> uninstall = RegistryText(kUninstallKey, L"QuietUninstallString");
    ASSERT_TRUE(uninstall);
    ASSERT_EQ(RunToEnd(*uninstall), 0u);
    EXPECT_FALSE(fs::exists(chosen_)) << "the uninstall left some of the ZIP's files";
}

// The player gave /D= a folder of their own, where a README.md and a driver.exe already were.
TEST_F(InstallerTest, InstallUpgradeAndUninstallLeaveThePlayersOwnFilesAsTheyWere) {
    fs::create_directories(chosen_);
    const std::string notes = "the player's own notes\r\n";
    std::ofstream(chosen_ / "README.md", std::ios::binary) << notes;
    fs::copy_file(TestFolder() / "stand_in_driver.exe", chosen_ / "driver.exe");
    const std::string driver = Contents(chosen_ / "driver.exe");
    const auto left_alone = [&] {
        return Contents(chosen_ / "README.md") == notes && Contents(chosen_ / "driver.exe") == driver;
    };

    ASSERT_EQ(InstallSilently(ChosenFolderOption(chosen_)), 0u);
    EXPECT_TRUE(left_alone()) << "after the install";
    EXPECT_TRUE(fs::is_regular_file(chosen_ / "VelmoAnalyzer.exe"));

    AddRetiredFile(chosen_);
    ASSERT_EQ(InstallSilently(), 0u);
    EXPECT_TRUE(left_alone()) << "after the upgrade";
    EXPECT_FALSE(fs::exists(chosen_ / "retired")) << "the earlier version's file and then empty folder are removed";

    const std::optional<std::wstring> uninstall = RegistryText(kUninstallKey, L"QuietUninstallString");
    ASSERT_TRUE(uninstall);
    ASSERT_EQ(RunToEnd(*uninstall), 0u);
    EXPECT_TRUE(left_alone()) << "after the uninstall";
    const std::vector<fs::path> left(fs::directory_iterator(chosen_), fs::directory_iterator{});
    EXPECT_EQ(std::set<fs::path>(left.begin(), left.end()),
              (std::set<fs::path>{chosen_ / "README.md", chosen_ / "driver.exe"}));
}

struct UninstallCase {
    const char* name;
    const wchar_t* options;
    // Put in the folder after the install, or nullptr.
    const char* added_file;
    // The folder of the program's data that the player made a link to a
    // folder of their own, or nullptr.
    fs::path (*linked_folder)();
    bool folder_kept;
    bool sign_in_kept;
    // Another user of the computer has the program's task too.
    bool other_users_task = false;
};

class SilentUninstallTest : public InstallerTest, public testing::WithParamInterface<UninstallCase> {};

TEST_P(SilentUninstallTest, RemovesTheProgramShortcutEntryAndDownloadedDriversAndKeepsTheSignInUnlessAsked) {
    const UninstallCase& c = GetParam();
    ASSERT_EQ(InstallSilently(ChosenFolderOption(chosen_)), 0u);
    if (c.added_file != nullptr) {
        std::ofstream(chosen_ / c.added_file) << "the player's own";
    }
    SetRegistryText(app::kCredentialsKey, L"U", L"stand-in user");
    SetRegistryText(app::kCredentialsKey, L"P", L"stand-in value");
    SetRegistryText(app::kCredentialsKey, L"Schedule", kSchedule);
    ASSERT_TRUE(RegisterTask(UsersTask(), chosen_ / "VelmoAnalyzer.exe"));
    if (c.other_users_task) {
        ASSERT_TRUE(RegisterTask(kOtherUsersTask, chosen_ / "VelmoAnalyzer.exe"));
    }
    if (c.linked_folder != nullptr) {
        fs::create_directories(PlayersFolder());
        fs::create_directories(c.linked_folder().parent_path());
        ASSERT_TRUE(MakeFolderLink(c.linked_folder(), PlayersFolder()));
    }
    fs::create_directories(DownloadedDrivers() / "156.0.7000.12");
    std::ofstream(DownloadedDrivers() / "156.0.7000.12" / "chromedriver.exe") << "a downloaded driver";
    const std::map<fs::path, std::string> players_folder =
        c.linked_folder != nullptr ? FolderContents(PlayersFolder()) : std::map<fs::path, std::string>();
    const std::optional<std::wstring> uninstall = RegistryText(kUninstallKey, L"QuietUninstallString");
    ASSERT_TRUE(uninstall);

    EXPECT_EQ(RunToEnd(*uninstall + c.options), 0u);
    if (c.folder_kept) {
        const std::vector<fs::path> left(fs::directory_iterator(chosen_), fs::directory_iterator{});
        EXPECT_EQ(left, std::vector<fs::path>{chosen_ / c.added_file});
    } else {
        EXPECT_FALSE(fs::exists(chosen_));
    }
    EXPECT_FALSE(fs::exists(StartMenuShortcut()));
    EXPECT_FALSE(KeyExists(kUninstallKey));
    if (c.linked_folder != nullptr) {
        ASSERT_TRUE(fs::is_directory(PlayersFolder())) << "the uninstall removed what the link points to";
        EXPECT_TRUE(FolderContents(PlayersFolder()) == players_folder) << "the uninstall went through the link";
    } else {
        EXPECT_FALSE(fs::exists(ProgramData())) << "the downloaded drivers go too";
    }
    EXPECT_EQ(RegistryText(app::kCredentialsKey, L"U").has_value(), c.sign_in_kept);
    EXPECT_EQ(RegistryText(app::kCredentialsKey, L"P").has_value(), c.sign_in_kept);
    EXPECT_EQ(RegistryText(app::kCredentialsKey, L"Schedule").has_value(), c.sign_in_kept);
    EXPECT_FALSE(TaskExists(UsersTask())) << "the uninstalling user's task is left";
    EXPECT_EQ(TaskExists(kOtherUsersTask), c.other_users_task);
    EXPECT_EQ(fs::exists(TaskStoreFolder()), c.other_users_task);
}

INSTANTIATE_TEST_SUITE_P(
    Options, SilentUninstallTest,
    testing::Values(UninstallCase{"KeepingTheSignIn", L"", nullptr, nullptr, false, true},
                    UninstallCase{"RemovingTheSignIn", L" /REMOVESIGNIN", nullptr, nullptr, false, false},
                    UninstallCase{"KeepingADriverThePlayerAdded", L"", "driver.exe", nullptr, true, true},
                    UninstallCase{"KeepingAFolderThatHoldsThePlayersFiles", L"", "notes.txt", nullptr, true, true},
                    UninstallCase{"KeepingWhatTheDriversFolderLinksTo", L"", nullptr, DownloadedDrivers, false, true},
                    UninstallCase{"KeepingWhatTheProgramsDataFolderLinksTo", L"", nullptr, ProgramData, false, true},
                    UninstallCase{"KeepingAnotherUsersTaskAndItsFolder", L"", nullptr, nullptr, false, true, true}),
    [](const testing::TestParamInfo<UninstallCase>& info) { return info.param.name; });

}  // namespace
}  // namespace velmo::test

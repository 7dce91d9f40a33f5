#include "tests/driver/test_drivers.h"

#include <windows.h>
#include <tlhelp32.h>
#include <wincrypt.h>

#include <array>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "win/handles.h"
#include "win/http_download.h"
#include "win/wide_text.h"

namespace velmo::test {
namespace {

std::filesystem::path TestDriversFolder() { return BuiltTestFolder("test-drivers"); }

}  // namespace

std::string FileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string StatusAt(const std::string& address) {
    constexpr win::DownloadLimits kQuick{std::chrono::milliseconds(1000), std::chrono::milliseconds(2000),
                                         std::chrono::milliseconds(3000), 4096};
    const std::wstring origin = L"http://" + win::WidenAscii(address.c_str()) + L"/";
    const std::wstring loopback[] = {origin};
    return win::DownloadText(origin + L"status", loopback, kQuick).value_or("");
}

std::filesystem::path BuiltTestFolder(const std::string& name) {
    std::array<wchar_t, MAX_PATH> own{};
    GetModuleFileNameW(nullptr, own.data(), static_cast<DWORD>(own.size()));
    return std::filesystem::path(own.data()).parent_path() / name;
}

std::filesystem::path TestDriver(const std::string& name) { return TestDriversFolder() / (name + ".exe"); }

std::string TestDriverHash(const std::string& name) {
    std::string hash;
    std::ifstream(TestDriversFolder() / (name + ".sha256")) >> hash;
    return hash;
}

void PutInCache(const std::filesystem::path& cache, const std::string& driver, const std::string& version) {
    std::filesystem::create_directories(cache / version);
    std::filesystem::copy_file(TestDriver(driver), cache / version / "chromedriver.exe");
    std::ofstream(cache / version / "chromedriver.sha256", std::ios::binary) << TestDriverHash(driver);
}

std::vector<DWORD> ProcessesRunning(const std::filesystem::path& program) {
    std::vector<DWORD> running;
    const win::ScopedHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more; more = Process32NextW(snapshot.Get(), &entry)) {
        const win::ScopedHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID));
        std::array<wchar_t, MAX_PATH> file{};
        DWORD length = static_cast<DWORD>(file.size());
        if (process && QueryFullProcessImageNameW(process.Get(), 0, file.data(), &length) &&
            _wcsicmp(file.data(), program.c_str()) == 0) {
            running.push_back(entry.th32ProcessID);
        }
    }
    return running;
}

std::filesystem::path StandInChrome() { return BuiltTestFolder("stand_in_chrome.exe"); }

driver::DriverSources TestDriverSources(const std::filesystem::path& program_folder, const std::string& bundled,
                                        const std::string& index_url) {
    std::filesystem::copy_file(TestDriver(bundled), program_folder / "driver.exe",
                               std::filesystem::copy_options::overwrite_existing);
    driver::DriverSources sources = driver::ProgramDriverSources();
    sources.bundled = program_folder / "driver.exe";
    sources.cache = program_folder / "cache";
    sources.index_url = std::wstring(index_url.begin(), index_url.end());
    sources.url_prefixes = {sources.index_url.substr(0, sources.index_url.rfind(L'/') + 1)};
    sources.publisher = kTestPublisher;
    sources.settings_key = kTestDriverSettingsKey;
    sources.held_pause = std::chrono::milliseconds(100);
    for (win::DownloadLimits* limits : {&sources.index_limits, &sources.archive_limits}) {
        limits->connect = std::chrono::milliseconds(1000);
        limits->receive = std::chrono::milliseconds(1000);
        limits->whole = std::chrono::milliseconds(3000);
    }
    return sources;
}

std::filesystem::path TestDriversRoot() { return TestDriversFolder() / "test-root.der"; }

bool TrustTestRoot(const std::filesystem::path& certificate) {
    const std::string root = FileBytes(certificate);
    HCERTSTORE store = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_CURRENT_USER, L"Root");
    if (!store) {
        return false;
    }
    // Never replaced: another test program may be checking a chain under it.
    const bool trusted = !root.empty() && CertAddEncodedCertificateToStore(
                                              store, X509_ASN_ENCODING, reinterpret_cast<const BYTE*>(root.data()),
                                              static_cast<DWORD>(root.size()), CERT_STORE_ADD_USE_EXISTING, nullptr);
    CertCloseStore(store, 0);
    return trusted;
}

TrustedTestRoots::TrustedTestRoots(std::vector<std::filesystem::path> certificates)
    : certificates_(std::move(certificates)) {}

void TrustedTestRoots::SetUp() {
    for (const std::filesystem::path& certificate : certificates_) {
        ASSERT_TRUE(TrustTestRoot(certificate)) << certificate.filename() << " is trusted in the test prefix";
    }
}

}  // namespace velmo::test

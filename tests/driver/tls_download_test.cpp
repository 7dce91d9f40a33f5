#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "driver/matching_driver.h"
#include "tests/driver/scratch_folder.h"
#include "tests/driver/test_drivers.h"
#include "tests/support/test_peers.h"
#include "win/child_process.h"
#include "win/http_download.h"

namespace velmo::test {
namespace {

using std::chrono::milliseconds;

// Chrome for Testing's two places as the local site serves them.
constexpr char kIndexPath[] = "/chrome-for-testing/latest-versions-per-milestone-with-downloads.json";
constexpr char kArchivePath[] = "/chrome-for-testing-public/154.0.8016.0/win64/chromedriver-win64.zip";
constexpr char kPublishedArchives[] = "https://storage.googleapis.com/chrome-for-testing-public/";

constexpr win::DownloadLimits kLimits{milliseconds(2000), milliseconds(2000), milliseconds(10000), 64ULL * 1024 * 1024};

std::string FileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// What reached the site besides the requests. WinHTTP keeps connections
// for reuse, so a request may come without a connection of its own.
enum class Contact {
    kRequestsOnly,
    // A connection refused at its handshake.
    kHandshake,
    // Not even a connection.
    kNothing,
};

// The local HTTPS site of tls_download_site.py, which a CTest fixture runs: a
// server for each kind of certificate, and a log of what reached them.
class TlsSite {
public:
    TlsSite() : log_(std::filesystem::path(std::getenv("VELMO_TEST_PEERS")) / "tls_download_site.requests") {
        seen_ = Log().size();
    }

    // "https://localhost:PORT" of the server with `kind`'s certificate.
    static std::string Origin(const std::string& kind) {
        const std::string address = PeerAddress(kind == "trusted" ? "tls_download_site" : "tls_download_site." + kind);
        return "https://localhost" + address.substr(address.find(':'));
    }

    // That the server with `kind`'s certificate was asked for `paths`, in
    // order, and for nothing else, with `contact` besides.
    void ExpectReached(const std::string& kind, const std::vector<std::string>& paths, Contact contact) const {
        std::vector<std::string> expected;
        for (const std::string& path : paths) {
            expected.push_back(kind + " GET " + path);
        }
        std::vector<std::string> requests;
        int connections = 0;
        for (const std::string& line : Seen()) {
            if (line.find(" GET ") != std::string::npos) {
                requests.push_back(line);
            } else {
                ++connections;
            }
        }
        EXPECT_EQ(requests, expected);
        if (contact == Contact::kHandshake) {
            EXPECT_GT(connections, 0) << "the handshake was tried";
        } else if (contact == Contact::kNothing) {
            EXPECT_EQ(connections, 0);
        }
    }

private:
    std::string Log() const { return FileBytes(log_); }

    // What the site logged since this was made: "KIND accept" for each
    // connection, "KIND GET PATH" for each request.
    std::vector<std::string> Seen() const {
        std::vector<std::string> lines;
        std::istringstream log(Log().substr(seen_));
        for (std::string line; std::getline(log, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    std::filesystem::path log_;
    std::size_t seen_ = 0;
};

// "{origin}" in `prefixes` stands for `origin`.
std::vector<std::wstring> SourcesAt(const std::vector<std::string>& prefixes, const std::string& origin) {
    std::vector<std::wstring> sources;
    for (const std::string& prefix : prefixes) {
        sources.push_back(Wide(Replaced(prefix, "{origin}", origin)));
    }
    return sources;
}

// A product build's sources, on the local site.
const std::vector<std::string> kPublished = {"{origin}/chrome-for-testing/", "{origin}/chrome-for-testing-public/"};

enum class Body { kNone, kIndex, kArchive };

struct TransportCase {
    const char* name;
    // The kind of certificate of the server that `url` names.
    const char* server;
    // "{origin}" stands for that server's origin, here and in `sources`.
    std::string url;
    std::vector<std::string> sources;
    Body body;
    // The paths the server was asked for, in order.
    std::vector<std::string> requests;
    Contact contact;
    win::DownloadLimits limits = kLimits;
    milliseconds within = milliseconds(5000);
};

const std::string kArchive = kArchivePath;

const TransportCase kTransportCases[] = {
    {"IndexOverTrustedTls",
     "trusted",
     std::string("{origin}") + kIndexPath,
     kPublished,
     Body::kIndex,
     {kIndexPath},
     Contact::kRequestsOnly},
    {"ArchiveOverTrustedTls",
     "trusted",
     "{origin}" + kArchive,
     kPublished,
     Body::kArchive,
     {kArchive},
     Contact::kRequestsOnly},
    {"UntrustedRootRefused",
     "untrusted-ca",
     std::string("{origin}") + kIndexPath,
     kPublished,
     Body::kNone,
     {},
     Contact::kHandshake},
    {"CertificateForAnotherNameRefused",
     "other-name",
     std::string("{origin}") + kIndexPath,
     kPublished,
     Body::kNone,
     {},
     Contact::kHandshake},
    {"ExpiredCertificateRefused",
     "expired",
     std::string("{origin}") + kIndexPath,
     kPublished,
     Body::kNone,
     {},
     Contact::kHandshake},
    {"AnotherBucketOnTheSameHostRefusedBeforeConnecting",
     "trusted",
     "{origin}/another-bucket/154.0.8016.0/win64/chromedriver-win64.zip",
     kPublished,
     Body::kNone,
     {},
     Contact::kNothing,
     kLimits,
     milliseconds(250)},
    {"RedirectToAnotherBucketRefused",
     "trusted",
     "{origin}" + kArchive + "?redirect-to=/another-bucket/154.0.8016.0/win64/chromedriver-win64.zip",
     kPublished,
     Body::kNone,
     {kArchive + "?redirect-to=/another-bucket/154.0.8016.0/win64/chromedriver-win64.zip"},
     Contact::kRequestsOnly},
    {"RedirectToPlainHttpRefused",
     "trusted",
     "{origin}" + kArchive + "?redirect-to=http://localhost:1" + kArchive,
     kPublished,
     Body::kNone,
     {kArchive + "?redirect-to=http://localhost:1" + kArchive},
     Contact::kRequestsOnly},
    {"RedirectWithinTheSourcesFollowed",
     "trusted",
     "{origin}" + kArchive + "?redirect-to=" + kArchive,
     kPublished,
     Body::kArchive,
     {kArchive + "?redirect-to=" + kArchive, kArchive},
     Contact::kRequestsOnly},
    {"ThreeRedirectsFollowed",
     "trusted",
     "{origin}" + kArchive + "?redirects=3",
     kPublished,
     Body::kArchive,
     {kArchive + "?redirects=3", kArchive + "?redirects=2", kArchive + "?redirects=1", kArchive + "?redirects=0"},
     Contact::kRequestsOnly},
    {"AFourthRedirectRefused",
     "trusted",
     "{origin}" + kArchive + "?redirects=4",
     kPublished,
     Body::kNone,
     {kArchive + "?redirects=4", kArchive + "?redirects=3", kArchive + "?redirects=2", kArchive + "?redirects=1"},
     Contact::kRequestsOnly},
    {"PlainHttpUnderANonLoopbackPrefixRefused",
     "trusted",
     std::string("http://storage.googleapis.com") + kArchivePath,
     {"http://storage.googleapis.com/"},
     Body::kNone,
     {},
     Contact::kNothing,
     kLimits,
     milliseconds(250)},
    // Each byte comes well within the receive limit: only the whole limit
    // ends the wait for the answer's headers.
    {"AByteASecondEndsAtTheWholeLimit",
     "trusted",
     std::string("{origin}") + kIndexPath + "?trickle",
     kPublished,
     Body::kNone,
     {std::string(kIndexPath) + "?trickle"},
     Contact::kRequestsOnly,
     {milliseconds(2000), milliseconds(5000), milliseconds(1500), 64ULL * 1024 * 1024},
     milliseconds(2500)},
};

class TlsDownloads : public testing::TestWithParam<TransportCase> {
protected:
    std::string Origin() const { return TlsSite::Origin(GetParam().server); }

    std::string Expected(Body body) const {
        switch (body) {
        case Body::kIndex:
            return Replaced(
                FileBytes(BuiltTestFolder("test-tls") / "latest-versions-per-milestone-with-downloads.json"),
                kPublishedArchives, Origin() + "/chrome-for-testing-public/");
        case Body::kArchive: return FileBytes(BuiltTestFolder("test-tls") / "chromedriver-win64.zip");
        case Body::kNone: break;
        }
        return {};
    }
};

TEST_P(TlsDownloads, OnlyAValidatedConnectionToTheSourcesDownloads) {
    const TransportCase& download = GetParam();
    const std::vector<std::wstring> sources = SourcesAt(download.sources, Origin());
    const ScratchFolder folder(L"velmo-tls-download");
    const auto file = folder.Path() / L"download";
    const TlsSite site;

    const auto start = std::chrono::steady_clock::now();
    const bool done =
        win::DownloadToFile(Wide(Replaced(download.url, "{origin}", Origin())), sources, file, download.limits);
    EXPECT_LT(std::chrono::steady_clock::now() - start, download.within);

    EXPECT_EQ(done, download.body != Body::kNone);
    if (done) {
        EXPECT_EQ(FileBytes(file), Expected(download.body));
    } else {
        EXPECT_FALSE(std::filesystem::exists(file));
    }
    site.ExpectReached(download.server, download.requests, download.contact);
}

INSTANTIATE_TEST_SUITE_P(Transport, TlsDownloads, testing::ValuesIn(kTransportCases),
                         [](const testing::TestParamInfo<TransportCase>& info) { return info.param.name; });

struct FinderCase {
    const char* name;
    const char* server;
    // After the index's path, for the site.
    std::string index_query;
    // The download steps reached; the third is the driver's check, whose
    // verdict on the unsigned driver is not this test's matter.
    std::vector<int> steps;
    // The paths the server was asked for, in order.
    std::vector<std::string> requests;
    Contact contact;
};

const FinderCase kFinderCases[] = {
    {"TheIndexAndTheArchiveComeOverTrustedTls",
     "trusted",
     "",
     {1, 2, 3},
     {kIndexPath, kArchive},
     Contact::kRequestsOnly},
    {"AnUntrustedRootEndsItBeforeAnyArchiveRequest", "untrusted-ca", "", {1}, {}, Contact::kHandshake},
    {"AnArchiveTheIndexPutsInAnotherBucketIsNeverRequested",
     "trusted",
     "?bucket=another-bucket",
     {1, 2},
     {std::string(kIndexPath) + "?bucket=another-bucket"},
     Contact::kRequestsOnly},
};

class TlsDriverFinder : public testing::TestWithParam<FinderCase> {
protected:
    void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, kTestDriverSettingsKey); }
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, kTestDriverSettingsKey); }

    ScratchFolder program_{L"velmo-tls-driver-finder"};
    win::ScopedHandle job_ = win::KillOnCloseJob();
};

TEST_P(TlsDriverFinder, DownloadsOnlyOverAValidatedConnectionToTheSources) {
    const FinderCase& download = GetParam();
    const std::string origin = TlsSite::Origin(download.server);
    driver::DriverSources sources =
        TestDriverSources(program_.Path(), "bundled-149", origin + kIndexPath + download.index_query);
    sources.url_prefixes = SourcesAt(kPublished, origin);
    const driver::DriverFinder finder(sources, job_.Get());
    const TlsSite site;

    std::vector<int> steps;
    const auto downloaded = finder.Download(154, [&](int step) { steps.push_back(step); });

    EXPECT_EQ(steps, download.steps);
    if (steps.size() < 3) {
        EXPECT_TRUE(std::holds_alternative<driver::NoDriver>(downloaded)) << "stopped before the driver's check";
    }
    site.ExpectReached(download.server, download.requests, download.contact);
}

INSTANTIATE_TEST_SUITE_P(Transport, TlsDriverFinder, testing::ValuesIn(kFinderCases),
                         [](const testing::TestParamInfo<FinderCase>& info) { return info.param.name; });

}  // namespace
}  // namespace velmo::test

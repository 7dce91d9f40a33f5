/*
 * Checks downloads over HTTP into a string and into a file, using one table of cases for both.
 * Each case sets up routes on a local site, names the address and limits, and states the expected
 * body, number of requests and longest time. The fixture applies the routes, UrlOn and SourcesOn
 * fill in the site's port, and the two parameterized tests run the same case through DownloadText
 * and DownloadToFile.
 */
#include "win/http_download.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/driver/driver_download_site.h"
#include "tests/driver/scratch_folder.h"

namespace velmo::test {
namespace {

using std::chrono::milliseconds;
using win::DownloadLimits;

// Wide enough for the ordinary cases; a case about a limit brings its own. The third value bounds
// the whole download and the last is the most bytes accepted.
constexpr DownloadLimits kLimits{milliseconds(2000), milliseconds(2000), milliseconds(10000), 1024 * 1024};

// All 256 byte values four times over, 1024 bytes. Null bytes and line ends among them would show
// a body cut short or converted as text.
std::string EveryByte() {
    std::string bytes;
    for (int i = 0; i < 256 * 4; ++i) {
        bytes += static_cast<char>(i % 256);
    }
    return bytes;
}

struct DownloadCase {
    const char* name;
    std::function<void(DriverDownloadSite&)> routes;
    // "{port}" stands for the site's port.
    std::string url;
    DownloadLimits limits;
    // Empty means the download must fail: no text is returned and no file is left.
    std::optional<std::string> body;
    int requests;               // the requests the site got
    milliseconds within;        // the answer comes before this
    bool site_stopped = false;  // nothing listens on the port
};

DownloadLimits WithMaxBytes(std::uint64_t max_bytes) {
    DownloadLimits limits = kLimits;
    limits.max_bytes = max_bytes;
    return limits;
}

// Sizes are tried on both sides of the limit: 1024 bytes pass at 1024 and fail at 1023, and four
// chunks of 1024 pass at 4096. A stream announces no length, so at 4095 it can only be caught by
// counting. The trickle sends a byte every 50 ms, well inside its receive limit of two seconds,
// and would run for some 50 seconds; only the 700 ms limit on the whole stops it. Refused
// addresses must cost no request and almost no time.
const DownloadCase kCases[] = {
    {"TextOn200", [](DriverDownloadSite& site) { site.Serve("/LATEST_RELEASE", "120.0.6099.109"); },
     "http://127.0.0.1:{port}/LATEST_RELEASE", kLimits, "120.0.6099.109", 1, milliseconds(5000)},
    {"BytesUpToExactlyMaxBytes", [](DriverDownloadSite& site) { site.Serve("/bytes", EveryByte()); },
     "http://127.0.0.1:{port}/bytes", WithMaxBytes(EveryByte().size()), EveryByte(), 1, milliseconds(5000)},
    {"LocalhostByName", [](DriverDownloadSite& site) { site.Serve("/LATEST_RELEASE", "120.0.6099.109"); },
     "http://localhost:{port}/LATEST_RELEASE", kLimits, "120.0.6099.109", 1, milliseconds(5000)},
    {"ChunkedBodyUpToMaxBytes", [](DriverDownloadSite& site) { site.Stream("/chunks", 1024, 4); },
     "http://127.0.0.1:{port}/chunks", WithMaxBytes(4096), std::string(4096, 'x'), 1, milliseconds(5000)},
    {"NotFound", [](DriverDownloadSite& site) { site.Serve("/gone", "not here", 404); }, "http://127.0.0.1:{port}/gone",
     kLimits, std::nullopt, 1, milliseconds(5000)},
    {"RedirectWithinTheSourcesFollowed",
     [](DriverDownloadSite& site) {
         // The redirect and its target each count as a request, hence the 2 expected below.
         site.Redirect("/moved", "/LATEST_RELEASE");
         site.Serve("/LATEST_RELEASE", "120.0.6099.109");
     },
     "http://127.0.0.1:{port}/moved", kLimits, "120.0.6099.109", 2, milliseconds(5000)},
    {"NothingListening", [](DriverDownloadSite&) {}, "http://127.0.0.1:{port}/LATEST_RELEASE", kLimits, std::nullopt, 0,
     milliseconds(2500), true},
    {"StalledWithinTheReceiveLimit",
     [](DriverDownloadSite& site) { site.Stall("/stall"); },
     "http://127.0.0.1:{port}/stall",
     {milliseconds(2000), milliseconds(500), milliseconds(10000), 1024},
     std::nullopt,
     1,
     milliseconds(1500)},
    {"TrickleStoppedByTheWholeLimit",
     [](DriverDownloadSite& site) { site.Stream("/trickle", 1, 1000, milliseconds(50)); },
     "http://127.0.0.1:{port}/trickle",
     {milliseconds(2000), milliseconds(2000), milliseconds(700), 1024 * 1024},
     std::nullopt,
     1,
     milliseconds(1700)},
    // The announced body never comes: only refusing it before reading is fast.
    {"TooLargeByContentLength",
     [](DriverDownloadSite& site) { site.AnnounceLength("/huge", std::uint64_t{1} << 40); },
     "http://127.0.0.1:{port}/huge",
     {milliseconds(2000), milliseconds(3000), milliseconds(10000), 1024 * 1024},
     std::nullopt,
     1,
     milliseconds(1500)},
    {"OneByteOverByContentLength", [](DriverDownloadSite& site) { site.Serve("/bytes", EveryByte()); },
     "http://127.0.0.1:{port}/bytes", WithMaxBytes(EveryByte().size() - 1), std::nullopt, 1, milliseconds(5000)},
    {"TooLargeByCounting", [](DriverDownloadSite& site) { site.Stream("/long", 1024, 64); },
     "http://127.0.0.1:{port}/long", WithMaxBytes(4095), std::nullopt, 1, milliseconds(5000)},
    {"PlainHttpToAnotherHostRefused", [](DriverDownloadSite&) {}, "http://example.com/LATEST_RELEASE", kLimits,
     std::nullopt, 0, milliseconds(250)},
    {"PlainHttpToALookalikeHostRefused", [](DriverDownloadSite&) {},
     "http://127.0.0.1.example.com:{port}/LATEST_RELEASE", kLimits, std::nullopt, 0, milliseconds(250)},
    {"OtherSchemeRefused", [](DriverDownloadSite& site) { site.Serve("/LATEST_RELEASE", "120.0.6099.109"); },
     "ftp://127.0.0.1:{port}/LATEST_RELEASE", kLimits, std::nullopt, 0, milliseconds(250)},
    {"HttpsToAPlainServerFails", [](DriverDownloadSite& site) { site.Serve("/LATEST_RELEASE", "120.0.6099.109"); },
     "https://127.0.0.1:{port}/LATEST_RELEASE", kLimits, std::nullopt, 0, milliseconds(5000)},
};

std::wstring UrlOn(const DriverDownloadSite& site, const std::string& url) {
    std::string filled = url;
    // An address without the placeholder, such as the one on example.com, passes through
    // unchanged.
    if (const auto at = filled.find("{port}"); at != std::string::npos) {
        filled.replace(at, 6, std::to_string(site.Port()));
    }
    // Widens character by character, which is right only for ASCII addresses.
    return std::wstring(filled.begin(), filled.end());
}

// Every place the cases fetch from is listed, so that what refuses one is
// the rule for its scheme and host.
std::vector<std::wstring> SourcesOn(const DriverDownloadSite& site) {
    std::vector<std::wstring> sources;
    for (const char* prefix :
         {"http://127.0.0.1:{port}/", "http://localhost:{port}/", "http://example.com/",
          "http://127.0.0.1.example.com:{port}/", "ftp://127.0.0.1:{port}/", "https://127.0.0.1:{port}/"}) {
        sources.push_back(UrlOn(site, prefix));
    }
    return sources;
}

std::string FileBytes(const std::filesystem::path& file) {
    // A missing file reads as an empty string, so the file test checks separately that a failed
    // download left none.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class Downloads : public ::testing::TestWithParam<DownloadCase> {
protected:
    void SetUp() override {
        GetParam().routes(site_);
        // Stopped only after the routes are set; the site must still know its port, since the
        // address is built from it later.
        if (GetParam().site_stopped) {
            site_.Stop();
        }
    }

    // Runs `download` and checks the time it took against the case's bound.
    template <typename Download>
    auto Timed(Download download) {
        const auto start = std::chrono::steady_clock::now();
        auto result = download();
        // An EXPECT and not an ASSERT, so the result is still returned and checked when the time
        // bound is missed.
        EXPECT_LT(std::chrono::steady_clock::now() - start, GetParam().within);
        return result;
    }

    DriverDownloadSite site_;
};

TEST_P(Downloads, TextComesOnlyFromAnAllowedCompleteAnswer) {
    const DownloadCase& download = GetParam();
    const auto text =
        Timed([&] { return win::DownloadText(UrlOn(site_, download.url), SourcesOn(site_), download.limits); });
    // Compares optionals, so a failed download matches only a case without a body, and an empty
    // text would not pass for a failure.
    EXPECT_EQ(text, download.body);
    // Stopping the site first means the count read next can no longer grow.
    site_.Stop();
    EXPECT_EQ(site_.Requests(), download.requests);
}

TEST_P(Downloads, FileHoldsTheExactBodyOrIsNotThere) {
    const DownloadCase& download = GetParam();
    // Accented letters in the folder's name check that the path survives as wide text down to the
    // file.
    const ScratchFolder folder(L"velmo-download-\u00e9t\u00e9");
    const auto file = folder.Path() / L"chromedriver-win64.zip";
    const bool done =
        Timed([&] { return win::DownloadToFile(UrlOn(site_, download.url), SourcesOn(site_), file, download.limits); });
    EXPECT_EQ(done, download.body.has_value());
    if (download.body) {
        EXPECT_EQ(FileBytes(file), *download.body);
    } else {
        // Holds also where part of the body had arrived, as in TooLargeByCounting: what was
        // written must be removed again.
        EXPECT_FALSE(std::filesystem::exists(file));
    }
    site_.Stop();
    EXPECT_EQ(site_.Requests(), download.requests);
}

// The case's name becomes part of the test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Answers, Downloads, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DownloadCase>& info) { return info.param.name; });

}  // namespace
}  // namespace velmo::test

// The client's round trips beside the same requests sent with bare libcurl on
// one reused handle, against the real driver and browser on a local page, in
// each dialect. Both sides of a dialect use its one browser session, so they
// differ only in the client. Figures come from the longer run of
// scripts/benchmark.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <picojson.h>

#include "collect/browser_capabilities.h"
#include "tests/benchmark/benchmark_run.h"
#include "tests/support/test_peers.h"
#include "tests/webdriver/test_site.h"
#include "webdriver/client.h"
#include "webdriver/detail/curl_handles.h"

namespace {

// Pasted unescaped into the baseline's JSON request, so it must hold no quotation mark or
// backslash.
constexpr char kSelector[] = "#list li.item";
constexpr char kJson[] = "application/json;charset=UTF-8";

// libcurl may deliver one reply in several pieces, hence the append. Returning any other count
// than the one received would make it abort the transfer.
std::size_t Collect(char* data, std::size_t size, std::size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

// The baseline: bare libcurl, options set once, only URL and method per call.
class RawDriver {
public:
    explicit RawDriver(std::string address) : address_(std::move(address)) {
        if (handle_.Get() == nullptr) {
            throw std::runtime_error("no libcurl handle");
        }
        const std::string accept = std::string("Accept: ") + kJson;
        const std::string content_type = std::string("Content-Type: ") + kJson;
        if (!get_headers_.Append(accept.c_str()) || !post_headers_.Append(accept.c_str()) ||
            !post_headers_.Append(content_type.c_str())) {
            throw std::runtime_error("no libcurl header list");
        }
        // These two options stay in force for every request. libcurl keeps the address of body_,
        // so the object must stay where it was built.
        curl_easy_setopt(handle_.Get(), CURLOPT_WRITEFUNCTION, &Collect);
        curl_easy_setopt(handle_.Get(), CURLOPT_WRITEDATA, &body_);
    }

    // The reference returned points at body_, which the next request on this object overwrites; a
    // caller that needs the text longer must copy it.
    const std::string& Get(const std::string& path) {
        // Switches the shared handle back from a POST that may have come before.
        curl_easy_setopt(handle_.Get(), CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(handle_.Get(), CURLOPT_HTTPHEADER, get_headers_.Get());
        return Perform(path);
    }

    // libcurl sends a small in-memory body in the same packet as the headers.
    const std::string& Post(const std::string& path, const std::string& body) {
        curl_easy_setopt(handle_.Get(), CURLOPT_POST, 1L);
        // libcurl keeps only the pointer and does not copy the body. That suffices here, because
        // the transfer ends before this call returns.
        curl_easy_setopt(handle_.Get(), CURLOPT_POSTFIELDS, body.c_str());
        curl_easy_setopt(handle_.Get(), CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        curl_easy_setopt(handle_.Get(), CURLOPT_HTTPHEADER, post_headers_.Get());
        return Perform(path);
    }

    // As the client sends it: the body through the read callback, which
    // libcurl sends after the headers, in a packet of its own.
    const std::string& PostStreamed(const std::string& path, const std::string& body) {
        unsent_ = body;
        curl_easy_setopt(handle_.Get(), CURLOPT_POST, 1L);
        // Drops the pointer a former Post may have left; without a body in memory, libcurl asks
        // the read callback instead. The size is still announced, so the request carries a content
        // length.
        curl_easy_setopt(handle_.Get(), CURLOPT_POSTFIELDS, nullptr);
        curl_easy_setopt(handle_.Get(), CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        curl_easy_setopt(handle_.Get(), CURLOPT_READFUNCTION, &ReadUnsent);
        curl_easy_setopt(handle_.Get(), CURLOPT_READDATA, &unsent_);
        curl_easy_setopt(handle_.Get(), CURLOPT_HTTPHEADER, post_headers_.Get());
        return Perform(path);
    }

private:
    // Hands out as much as the buffer holds and moves the view on by that amount. The 48-byte find
    // request fits into one call, which empties the view; a further call would return 0, libcurl's
    // sign for the end of the body.
    static std::size_t ReadUnsent(char* buffer, std::size_t size, std::size_t count, void* unsent) {
        auto& rest = *static_cast<std::string_view*>(unsent);
        const std::size_t n = std::min(size * count, rest.size());
        std::memcpy(buffer, rest.data(), n);
        rest.remove_prefix(n);
        return n;
    }

    const std::string& Perform(const std::string& path) {
        // Collect only appends, so the former reply must go first.
        body_.clear();
        // libcurl copies the URL, so the temporary string may end with this line.
        curl_easy_setopt(handle_.Get(), CURLOPT_URL, (address_ + path).c_str());
        long code = 0;
        // Any status other than 200 throws, so that a refused command ends the run instead of
        // being timed as a quick answer.
        if (curl_easy_perform(handle_.Get()) != CURLE_OK ||
            curl_easy_getinfo(handle_.Get(), CURLINFO_RESPONSE_CODE, &code) != CURLE_OK || code != 200) {
            throw std::runtime_error("the driver did not answer " + path);
        }
        return body_;
    }

    std::string address_;
    webdriver::detail::CurlEasyHandle handle_;
    webdriver::detail::CurlHeaderList get_headers_;
    webdriver::detail::CurlHeaderList post_headers_;
    std::string body_;
    std::string_view unsent_;
};

// The element id under the dialect's key in a reply, found as bare text.
std::string ElementId(const std::string& reply, const std::string& element_key) {
    // For the key ELEMENT and the reply {"value":{"ELEMENT":"0.5-1"}}, the 11 characters of
    // "ELEMENT":" are found at 10, the closing quotation mark is sought from 21 and found at 26,
    // and the 5 characters between are the id. The search spares the baseline a JSON parse but
    // relies on a reply without spaces around the colon.
    const std::string key = "\"" + element_key + "\":\"";
    const std::size_t start = reply.find(key);
    if (start == std::string::npos) {
        throw std::runtime_error("no element in the reply");
    }
    const std::size_t end = reply.find('"', start + key.size());
    return reply.substr(start + key.size(), end - start - key.size());
}

using webdriver::Dialect;

// One dialect's browser session, as the client and the baseline reach it.
struct Side {
    std::unique_ptr<webdriver::WebDriver> webdriver;
    std::string session_path;  // "/session/ID"
    std::string element_key;
};

// What the benchmark functions share. It lives in main, which fills it before the first
// measurement, and both dialects use the one raw handle.
struct Setting {
    std::unique_ptr<velmo::test::TestSite> site;
    std::unique_ptr<RawDriver> raw;
    Side wire_protocol;
    Side standard;

    Side& Of(Dialect dialect) { return dialect == Dialect::Standard ? standard : wire_protocol; }
};

// The registered functions receive nothing but their state, so they reach the sessions through
// this pointer. They do not check it: main must set it before the benchmarks run.
Setting* setting = nullptr;

// The client keeps its session id to itself: the raw side finds the session
// among the driver's own list by the page it shows.
std::string FindSessionShowing(RawDriver& raw, const std::string& url) {
    // Asks the driver for its sessions and then each of them for its current address. The
    // comparison is exact, so the address must be spelled as the browser reports it and be shown
    // by one session only; otherwise the first match wins.
    picojson::value sessions;
    picojson::parse(sessions, raw.Get("/sessions"));
    for (const picojson::value& session : sessions.get("value").get<picojson::array>()) {
        const std::string path = "/session/" + session.get("id").to_str();
        picojson::value current;
        picojson::parse(current, raw.Get(path + "/url"));
        if (current.get("value").to_str() == url) {
            return path;
        }
    }
    throw std::runtime_error("the driver does not list the benchmark's session");
}

// One iteration makes two round trips, finding the element and reading its text, as RawFindAndText
// does.
template <Dialect kDialect>
void ClientFindAndText(benchmark::State& state) {
    const webdriver::WebDriver& client = *setting->Of(kDialect).webdriver;
    for (auto _ : state) {
        benchmark::DoNotOptimize(client.FindElement(webdriver::ByCss(kSelector)).GetText());
    }
}

// The way of posting is a template argument, so the same loop measures Post and PostStreamed
// without a choice at run time.
template <Dialect kDialect, const std::string& (RawDriver::*kPost)(const std::string&, const std::string&)>
void RawFindAndText(benchmark::State& state) {
    // Built once outside the loop, so that its cost does not count towards the baseline.
    const std::string request = R"({"using":"css selector","value":")" + std::string(kSelector) + "\"}";
    RawDriver& raw = *setting->raw;
    const Side& side = setting->Of(kDialect);
    for (auto _ : state) {
        // ElementId returns a copy, which matters because the Get below overwrites the reply the
        // id came from.
        const std::string id = ElementId((raw.*kPost)(side.session_path + "/element", request), side.element_key);
        benchmark::DoNotOptimize(raw.Get(side.session_path + "/element/" + id + "/text"));
    }
}

// A single request without a body, so the client's own overhead stands out more than in the
// find-and-text pair.
template <Dialect kDialect>
void ClientGetUrl(benchmark::State& state) {
    const webdriver::WebDriver& client = *setting->Of(kDialect).webdriver;
    for (auto _ : state) {
        benchmark::DoNotOptimize(client.GetUrl());
    }
}

template <Dialect kDialect>
void RawGetUrl(benchmark::State& state) {
    const std::string path = setting->Of(kDialect).session_path + "/url";
    for (auto _ : state) {
        benchmark::DoNotOptimize(setting->raw->Get(path));
    }
}

// Wall time, with the whole process's CPU time beside it.
void Timed(benchmark::internal::Benchmark* benchmark) {
    // Real time also decides how many iterations run; CPU time would be a poor guide, as the
    // thread mostly waits for the driver.
    benchmark->UseRealTime()->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
}

// RatioReporter looks the figures up by the names given in these registrations. A name changed
// here but not there silently drops its ratio.
BENCHMARK_TEMPLATE(ClientFindAndText, Dialect::WireProtocol)->Name("ClientFindAndText")->Apply(Timed);
BENCHMARK_TEMPLATE2(RawFindAndText, Dialect::WireProtocol, &RawDriver::Post)->Name("RawFindAndText")->Apply(Timed);
BENCHMARK_TEMPLATE2(RawFindAndText, Dialect::WireProtocol, &RawDriver::PostStreamed)
    ->Name("RawStreamedFindAndText")
    ->Apply(Timed);
BENCHMARK_TEMPLATE(ClientGetUrl, Dialect::WireProtocol)->Name("ClientGetUrl")->Apply(Timed);
BENCHMARK_TEMPLATE(RawGetUrl, Dialect::WireProtocol)->Name("RawGetUrl")->Apply(Timed);
BENCHMARK_TEMPLATE(ClientFindAndText, Dialect::Standard)->Name("StandardClientFindAndText")->Apply(Timed);
BENCHMARK_TEMPLATE2(RawFindAndText, Dialect::Standard, &RawDriver::Post)->Name("StandardRawFindAndText")->Apply(Timed);
BENCHMARK_TEMPLATE2(RawFindAndText, Dialect::Standard, &RawDriver::PostStreamed)
    ->Name("StandardRawStreamedFindAndText")
    ->Apply(Timed);
BENCHMARK_TEMPLATE(ClientGetUrl, Dialect::Standard)->Name("StandardClientGetUrl")->Apply(Timed);
BENCHMARK_TEMPLATE(RawGetUrl, Dialect::Standard)->Name("StandardRawGetUrl")->Apply(Timed);

// Prints, after the usual table, the client-to-baseline ratios of the
// medians (or of the single runs when not repeated).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Plain text: the figures end up in logs and issue notes.
    RatioReporter() : ConsoleReporter(OO_Tabular) {}

    // With repetitions, the single runs are stored first and the median, reported after them,
    // replaces them under the same name. Without repetitions, the single run stays.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // Mean, deviation and other aggregates must not overwrite the median.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") {
                continue;
            }
            // The accumulated times are totals: 2 s over 400 iterations make 0.005 s each.
            // Dividing makes runs with different iteration counts comparable.
            const double iterations = static_cast<double>(run.iterations);
            // The function name comes without the suffixes the library adds for real and process
            // time, so it equals the registered name.
            figures_[run.run_name.function_name] = {run.real_accumulated_time / iterations,
                                                    run.cpu_accumulated_time / iterations};
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        struct Pair {
            const char* client;
            const char* raw;
        };
        for (const Pair& pair :
             {Pair{"ClientFindAndText", "RawFindAndText"}, Pair{"ClientFindAndText", "RawStreamedFindAndText"},
              Pair{"ClientGetUrl", "RawGetUrl"}, Pair{"StandardClientFindAndText", "StandardRawFindAndText"},
              Pair{"StandardClientFindAndText", "StandardRawStreamedFindAndText"},
              Pair{"StandardClientGetUrl", "StandardRawGetUrl"}}) {
            const auto client = figures_.find(pair.client);
            const auto raw = figures_.find(pair.raw);
            // A filter on the command line can leave out one half of a pair, and then there is no
            // ratio to print.
            if (client == figures_.end() || raw == figures_.end()) {
                continue;
            }
            // A client at 5.2 ms against a baseline at 5.0 ms gives 1.040, within the target. The
            // targets are only printed; missing one does not change the exit status.
            std::printf("%s / %s: time %.3f (target <= 1.05), CPU %.3f (target <= 1.5)\n", pair.client, pair.raw,
                        client->second.real / raw->second.real, client->second.cpu / raw->second.cpu);
        }
    }

private:
    struct Figures {
        double real;
        double cpu;
    };
    std::map<std::string, Figures> figures_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    int status = 1;
    try {
        Setting prepared;
        const std::string address = velmo::test::PeerAddress("chromedriver");
        prepared.site = std::make_unique<velmo::test::TestSite>();
        prepared.raw = std::make_unique<RawDriver>(address);
        for (const Dialect dialect : {Dialect::WireProtocol, Dialect::Standard}) {
            Side& side = prepared.Of(dialect);
            side.webdriver = std::make_unique<webdriver::WebDriver>(velmo::collect::HeadlessChrome(),
                                                                    webdriver::Capabilities(), address, dialect);
            const std::string page =
                prepared.site->Url(dialect == Dialect::Standard ? "/?benchmark=standard" : "/?benchmark=wire");
            side.webdriver->Navigate(page);
            side.session_path = FindSessionShowing(*prepared.raw, page);
            side.element_key = dialect == Dialect::Standard ? "element-6066-11e4-a52e-4f735466cecf" : "ELEMENT";
        }
        // The page stays in the browser; the site's idle connection threads
        // would only add their polling to the process CPU time measured.
        prepared.site.reset();
        setting = &prepared;

        RatioReporter reporter;
        status = velmo::test::RunBenchmarksForTest(reporter);
        setting = nullptr;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "webdriver_benchmark: %s\n", failure.what());
        return 1;
    }
    benchmark::Shutdown();
    return status;
}

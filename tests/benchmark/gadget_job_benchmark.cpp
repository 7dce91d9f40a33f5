// The gadget job against the replica's complete team with the product's own
// pacing, its wall time beside the pauses that the job must make and the
// page loads that the browser makes (each navigation as the driver reports
// it: the driver answers a navigation once the page has loaded), plus the
// process's peak memory. scripts/benchmark runs it with its peers in place:
//   VELMO_TEST_PEERS=DIR gadget_job_benchmark [RUNS]
// where DIR holds the port files of the chromedriver and replica_site
// fixtures (tests/support).
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <httplib.h>

#include "collect/gadget_job.h"
#include "service/socket_library.h"
#include "tests/collect/browser_fixture.h"
#include "tests/collect/demo_account.h"
#include "tests/support/fake_analyzer_service.h"
#include "tests/support/test_peers.h"

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

// What the driver spent on the job's commands, by kind.
struct DriverTimes {
    Seconds session_start{};
    Seconds page_loads{};
    int navigations = 0;
    Seconds other{};
    int other_commands = 0;
};

// Relays the job's commands to chromedriver and times each round trip. Only
// methods and paths are looked at: the sign-in keys carry the password.
class TimingRelay {
public:
    explicit TimingRelay(std::string driver_address) : driver_(std::move(driver_address)) {
        const auto relay = [this](const httplib::Request& request, httplib::Response& response) {
            httplib::Client driver("http://" + driver_);
            driver.set_read_timeout(300, 0);
            driver.set_tcp_nodelay(true);
            const auto start = Clock::now();
            const httplib::Result reply =
                request.method == "GET"      ? driver.Get(request.path)
                : request.method == "DELETE" ? driver.Delete(request.path)
                                             : driver.Post(request.path, request.body, "application/json;charset=UTF-8");
            Note(request.method, request.path, Clock::now() - start);
            if (!reply) {
                response.status = 502;
                return;
            }
            response.status = reply->status;
            response.set_content(reply->body, reply->get_header_value("Content-Type"));
        };
        // Without it, small replies written in pieces wait for the peer's
        // delayed acknowledgement, and the relay would slow the job down.
        server_.set_tcp_nodelay(true);
        server_.Get(".*", relay);
        server_.Post(".*", relay);
        server_.Delete(".*", relay);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    ~TimingRelay() {
        server_.stop();
        thread_.join();
    }

    std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }

    DriverTimes Times() const {
        std::lock_guard lock(mutex_);
        return times_;
    }

private:
    void Note(const std::string& method, const std::string& path, Clock::duration took) {
        std::lock_guard lock(mutex_);
        if (method == "POST" && path == "/session") {
            times_.session_start += took;
        } else if (method == "POST" && path.ends_with("/url")) {
            times_.page_loads += took;
            ++times_.navigations;
        } else {
            times_.other += took;
            ++times_.other_commands;
        }
    }

    std::string driver_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    DriverTimes times_;
};

struct Run {
    std::uint32_t status = 0;
    Seconds wall{};
    Seconds pauses{};
    int pause_count = 0;
    Seconds upload{};
    DriverTimes driver;
};

Run RunJob(const velmo::test::FakeAnalyzerService& service) {
    TimingRelay relay(velmo::test::PeerAddress("chromedriver"));
    velmo::JobSettings settings = velmo::ProductJobSettings();
    settings.driver_address = relay.Address();
    settings.game_site = velmo::test::ReplicaSite("complete");
    settings.service = service.Endpoint(velmo::kGadgetUpdateLimits);

    Run run;
    settings.sleep = [&run](velmo::milliseconds pause) {
        run.pauses += pause;
        ++run.pause_count;
        velmo::SleepFor(pause);
    };
    Clock::time_point upload_start;
    settings.progress = [&upload_start](const velmo::StepProgress& step) {
        if (step.number == step.total) upload_start = Clock::now();
    };

    auto record = std::make_unique<velmo::GadgetRecord>();
    std::strcpy(record->user_name, velmo::test::kDemoUser);
    std::strcpy(record->password, velmo::test::kDemoPassword);
    velmo::ResultText result;
    const auto start = Clock::now();
    run.status = velmo::GadgetJob(std::move(record), result, settings);
    const auto end = Clock::now();
    run.wall = end - start;
    run.upload = end - upload_start;
    run.driver = relay.Times();
    return run;
}

double PeakResidentMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 1;
    velmo::SocketLibrary sockets;
    velmo::test::FakeAnalyzerService service;
    std::printf("gadget job, replica's complete team, product pacing\n");
    // "own" is what neither the pauses, the driver nor the service took: the
    // job's and the client's own time.
    // "ratio" is the wall time over the pauses and page loads; "peers" is
    // the wall time over everything the pauses, the driver and the service
    // took, so it shows what the job itself adds.
    std::printf("%4s %9s %12s %13s %9s %13s %8s %7s %7s %7s %7s %8s\n", "run", "wall s", "pauses s (n)",
                "page loads (n)", "session s", "other s (n)", "upload s", "own s", "ratio", "<=1.05", "peers", "peak MiB");
    bool all_succeeded = true;
    for (int i = 1; i <= runs; ++i) {
        const Run run = RunJob(service);
        all_succeeded &= run.status == 0;
        const Seconds mandated = run.pauses + run.driver.page_loads;
        const Seconds peers = mandated + run.driver.session_start + run.driver.other + run.upload;
        const Seconds own = run.wall - peers;
        const double ratio = run.wall / mandated;
        std::printf("%4d %9.3f %7.3f (%2d) %8.3f (%2d) %9.3f %7.3f (%3d) %8.3f %7.3f %7.4f %7s %7.4f %8.1f\n", i,
                    run.wall.count(), run.pauses.count(), run.pause_count, run.driver.page_loads.count(),
                    run.driver.navigations, run.driver.session_start.count(), run.driver.other.count(),
                    run.driver.other_commands, run.upload.count(), own.count(), ratio, ratio <= 1.05 ? "met" : "missed",
                    run.wall / peers, PeakResidentMiB());
        if (run.status != 0) std::printf("     the job did not complete (status %u)\n", run.status);
    }
    return all_succeeded ? 0 : 1;
}

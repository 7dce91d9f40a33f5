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
#include <vector>

#include "collect/gadget_job.h"
#include "net/socket_library.h"
#include "service/gadget_update_request.h"
#include "tests/collect/browser_fixture.h"
#include "tests/collect/demo_account.h"
#include "tests/collect/driver_proxy.h"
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

DriverTimes TimesByKind(const std::vector<velmo::test::DriverCommand>& commands) {
    DriverTimes times;
    for (const velmo::test::DriverCommand& command : commands) {
        if (command.text == "POST /session") {
            times.session_start += command.took;
        } else if (command.text.starts_with("POST ") && command.text.ends_with("/url")) {
            times.page_loads += command.took;
            ++times.navigations;
        } else {
            times.other += command.took;
            ++times.other_commands;
        }
    }
    return times;
}

struct Run {
    std::uint32_t status = 0;
    Seconds wall{};
    Seconds pauses{};
    int pause_count = 0;
    Seconds upload{};
    DriverTimes driver;
};

Run RunJob(const velmo::test::FakeAnalyzerService& service) {
    velmo::test::DriverProxy proxy(velmo::test::PeerAddress("chromedriver"));
    velmo::collect::JobSettings settings = velmo::collect::ProductJobSettings();
    settings.driver_address = proxy.Address();
    settings.game_site = velmo::test::ReplicaSite("complete");
    settings.service = service.Endpoint(velmo::service::kGadgetUpdateLimits);

    Run run;
    settings.sleep = [&run](std::chrono::milliseconds pause) {
        run.pauses += pause;
        ++run.pause_count;
        velmo::collect::SleepFor(pause);
    };
    Clock::time_point upload_start;
    settings.progress = [&upload_start](const velmo::collect::StepProgress& step) {
        if (step.number == step.total) {
            upload_start = Clock::now();
        }
    };

    velmo::records::ResultText result;
    const auto start = Clock::now();
    run.status =
        velmo::collect::GadgetJob(velmo::test::AccountRecord<velmo::records::GadgetRecord>(), result, settings);
    const auto end = Clock::now();
    run.wall = end - start;
    run.upload = end - upload_start;
    run.driver = TimesByKind(proxy.TimedCommands());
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
    velmo::net::SocketLibrary sockets;
    velmo::test::FakeAnalyzerService service;
    std::printf("gadget job, replica's complete team, product pacing\n");
    // "own" is what neither the pauses, the driver nor the service took: the
    // job's and the client's own time. "ratio" is the wall time over the
    // pauses and page loads; "peers" is the wall time over everything the
    // pauses, the driver and the service took, so it shows what the job
    // itself adds.
    std::printf("%4s %9s %12s %13s %9s %13s %8s %7s %7s %7s %7s %8s\n", "run", "wall s", "pauses s (n)",
                "page loads (n)", "session s", "other s (n)", "upload s", "own s", "ratio", "<=1.05", "peers",
                "peak MiB");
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
        if (run.status != 0) {
            std::printf("     the job did not complete (status %u)\n", run.status);
        }
    }
    return all_succeeded ? 0 : 1;
}

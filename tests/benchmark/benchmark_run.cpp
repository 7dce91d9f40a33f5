#include "tests/benchmark/benchmark_run.h"

#include <cstdio>
#include <vector>

namespace velmo::test {
namespace {

// Passes everything on to the display and counts the runs that ended with
// an error, which Google Benchmark only prints.
class ErrorCounter : public benchmark::BenchmarkReporter {
public:
    explicit ErrorCounter(benchmark::BenchmarkReporter& display) : display_(display) {}

    bool ReportContext(const Context& context) override { return display_.ReportContext(context); }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            errors_ += run.error_occurred ? 1 : 0;
        }
        display_.ReportRuns(runs);
    }

    void Finalize() override { display_.Finalize(); }

    int errors() const { return errors_; }

private:
    benchmark::BenchmarkReporter& display_;
    int errors_ = 0;
};

}  // namespace

int RunBenchmarksForTest(benchmark::BenchmarkReporter& display) {
    ErrorCounter counter(display);
    const std::size_t ran = benchmark::RunSpecifiedBenchmarks(&counter);
    if (ran == 0) {
        std::fprintf(stderr, "no benchmark ran\n");
        return 1;
    }
    if (counter.errors() > 0) {
        std::fprintf(stderr, "%d benchmark runs ended with an error\n", counter.errors());
        return 1;
    }
    return 0;
}

}  // namespace velmo::test

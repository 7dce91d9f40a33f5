#pragma once

#include <benchmark/benchmark.h>

namespace velmo::test {

// Runs the benchmarks the command line names, reporting to `display`, and
// gives the exit status for a test: 1 when a run ended with an error (such
// as SkipWithError) or when nothing ran, 0 otherwise.
int RunBenchmarksForTest(benchmark::BenchmarkReporter& display);

}  // namespace velmo::test

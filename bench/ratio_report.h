// Runs the registered benchmarks and then prints one "ratio NAME X" line per pair of benchmarks
// that were measured in the same run (X = our time / the peer's time).
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kvbench {

class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  // Colour only on a terminal, so the ratio lines stay clean for scripts reading a pipe.
  CollectingReporter() : ConsoleReporter(::isatty(1) ? OO_ColorTabular : OO_Tabular) {}
  std::map<std::string, double> times;  // seconds of real time per iteration, by benchmark name
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && r.iterations > 0)
        times[r.benchmark_name()] = r.real_accumulated_time / static_cast<double>(r.iterations);
    ConsoleReporter::ReportRuns(runs);
  }
};

// Pairs: ratio name, our benchmark's name, the peer's benchmark's name.
inline int RunWithRatios(int argc, char** argv, const std::vector<std::vector<std::string>>& pairs) {
  benchmark::Initialize(&argc, argv);
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::fflush(stdout);
  for (const auto& p : pairs) {
    auto ours = reporter.times.find(p[1]), peer = reporter.times.find(p[2]);
    if (ours != reporter.times.end() && peer != reporter.times.end() && peer->second > 0)
      std::printf("ratio %s %.4f\n", p[0].c_str(), ours->second / peer->second);
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace kvbench

// Start-up and reporting shared by the benchmark programs that compare
// cases with one another: repetitions interleaved in random order, and the
// best repetition of each case kept for the goals they print.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace vesqua::bench {

// Initializes Google Benchmark with its repetitions run interleaved in random
// order, so that a busy moment of the machine does not fall on one case
// alone (given first, so that a flag on the command line still wins). False
// when the command line holds an argument it does not know.
inline bool StartInterleaved(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave.data());
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  return !benchmark::ReportUnrecognizedArguments(count, args.data());
}

// The console report, keeping the best repetition of every case (by its
// function name): the value of `counter`, or with none the real time per
// iteration in milliseconds.
class BestReporter : public benchmark::ConsoleReporter {
 public:
  explicit BestReporter(std::string counter = "") : counter_(std::move(counter)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      double value = 0;
      if (counter_.empty()) {
        value = run.GetAdjustedRealTime() * 1e3 / benchmark::GetTimeUnitMultiplier(run.time_unit);
      } else {
        auto it = run.counters.find(counter_);
        if (it == run.counters.end()) continue;
        value = it->second.value;
      }
      const std::string name = run.run_name.function_name;
      auto best = best_.find(name);
      if (best == best_.end() || value < best->second) best_[name] = value;
    }
  }
  // 0 for a case that did not run.
  double Best(const std::string& name) const {
    auto it = best_.find(name);
    return it == best_.end() ? 0 : it->second;
  }

 private:
  std::string counter_;
  std::map<std::string, double> best_;
};

}  // namespace vesqua::bench

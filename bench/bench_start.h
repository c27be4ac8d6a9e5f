// Start-up and reporting shared by the benchmark programs that compare
// cases with one another: repetitions interleaved in random order, the best
// repetition of each case kept for the goals they print, and paired rounds
// of ours against a reference with the median of their ratios.
#pragma once

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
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

// A monotonic clock in seconds (<chrono> does not build with the engine's
// narrow character set).
inline double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Medians of paired rounds: each side's time in seconds, and the median of
// the rounds' ours / reference time ratios.
struct Paired {
  double ours = 0;
  double reference = 0;
  double ratio = 0;
};

// Times `rounds` rounds; each runs `prepare` (untimed) before each side,
// then times `ours` and `reference` back to back, the first of the two
// alternating from round to round, so that both meet the same data and the
// same moment of the machine.
template <class Prepare, class Ours, class Reference>
Paired TimePaired(int rounds, Prepare&& prepare, Ours&& ours, Reference&& reference) {
  std::vector<double> a, b, ratios;
  for (int round = 0; round < rounds; ++round) {
    double ta = 0, tb = 0;
    auto time_ours = [&] {
      prepare();
      const double t0 = Now();
      ours();
      ta = Now() - t0;
    };
    auto time_reference = [&] {
      prepare();
      const double t0 = Now();
      reference();
      tb = Now() - t0;
    };
    if (round % 2 == 0) {
      time_ours();
      time_reference();
    } else {
      time_reference();
      time_ours();
    }
    a.push_back(ta);
    b.push_back(tb);
    ratios.push_back(ta / tb);
  }
  return {Median(a), Median(b), Median(ratios)};
}

// How a figure is set against its goal.
enum class Goal {
  kTimeAtMost,    // ours / reference time, at most the goal
  kSpeedAtLeast,  // reference / ours time (our speed), at least the goal
};

// One line of a goal table: the figure's name, both medians, the ratio in
// the goal's sense and the goal beside it. Answers whether it was met.
inline bool PrintGoal(const std::string& name, const Paired& p, Goal kind, double goal) {
  const bool speed = kind == Goal::kSpeedAtLeast;
  const double ratio = speed ? 1 / p.ratio : p.ratio;
  const bool met = speed ? ratio >= goal : ratio <= goal;
  std::printf("  %-34s ours %9.3f ms  reference %9.3f ms  %s %5.2fx  goal %s %.2fx  %s\n",
              name.c_str(), p.ours * 1e3, p.reference * 1e3, speed ? "speed" : "time ", ratio,
              speed ? ">=" : "<=", goal, met ? "met" : "NOT met");
  return met;
}

}  // namespace vesqua::bench

// Start-up shared by the benchmark programs that compare cases with one
// another: repetitions interleaved in random order.
#pragma once

#include <benchmark/benchmark.h>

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

}  // namespace vesqua::bench

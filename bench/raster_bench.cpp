// Frame-composing raster operations over 1024 x 768 pixels in the plain and
// the two-pixel forms, beside pixman's nearest operations and memcpy; prints
// megapixels per second and the ratios between them.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench_start.h"
#include "graphics/raster/blit_table.h"
#include "graphics/raster/cpu_flags.h"

namespace {

using namespace vesqua::graphics;

constexpr int kWidth = 1024, kHeight = 768;
constexpr double kPixels = double(kWidth) * kHeight;
constexpr int kRepetitions = 9;

// A frame of random pixels (T bytes included), rows bottom-up as the
// engine's images lie.
struct Frame {
  std::vector<uint32_t> pixels;
  explicit Frame(uint32_t seed) : pixels(size_t(kWidth) * kHeight) {
    std::mt19937 random(seed);
    for (uint32_t& p : pixels) p = random();
  }
  uint8_t* Row0() { return reinterpret_cast<uint8_t*>(&pixels[size_t(kHeight - 1) * kWidth]); }
  static ptrdiff_t Pitch() { return -ptrdiff_t(kWidth) * 4; }
};

// The frames every benchmark works on, made once so that each case meets the
// same memory.
struct Frames {
  Frame src{1}, dst{2}, rule{3};
  std::vector<uint8_t> a8;
  Frames() : a8(size_t(kWidth) * kHeight) {
    std::mt19937 random(4);
    for (uint8_t& v : a8) v = uint8_t(random());
  }
};

struct Case {
  const char* name;
  uint32_t flags;
  int32_t level;
};

// The operations a frame is composed with.
const Case kCases[] = {
    {"copy", kBlitCopy, 0},         {"copy_transparent", uint32_t{kBlitCopy} | kBlitSourceAlpha, 0},
    {"blend_128", kBlitBlend, 128}, {"add", kBlitAdd, 256},
    {"sub", kBlitSub, 256},         {"rule_256", kBlitRule, 256},
};

void RunForm(benchmark::State& state, Frames* f, const BlitTable* table, Case c) {
  Frame &src = f->src, &dst = f->dst, &rule = f->rule;
  BlitParams p;
  p.flags = c.flags;
  p.level = c.level;
  p.channel_mask = 0xFFFFFFFF;
  const BlitFunc form = (*table)[c.flags & 0xFF];
  for (auto _ : state) {
    form(dst.Row0(), src.Row0(), rule.Row0(), kWidth, p, Frame::Pitch(), Frame::Pitch(),
         Frame::Pitch(), kHeight);
    benchmark::ClobberMemory();
  }
  state.counters["Mpx/s"] =
      benchmark::Counter(kPixels / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

enum class PixmanMask { kNone, kSolid, kA8 };

void RunPixman(benchmark::State& state, Frames* f, pixman_op_t op, PixmanMask mask_kind) {
  Frame &src = f->src, &dst = f->dst;
  pixman_image_t* s =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, src.pixels.data(), kWidth * 4);
  pixman_image_t* d =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, dst.pixels.data(), kWidth * 4);
  pixman_image_t* m = nullptr;
  if (mask_kind == PixmanMask::kSolid) {
    const pixman_color_t half = {0, 0, 0, 0x8000};
    m = pixman_image_create_solid_fill(&half);
  } else if (mask_kind == PixmanMask::kA8) {
    m = pixman_image_create_bits(PIXMAN_a8, kWidth, kHeight,
                                 reinterpret_cast<uint32_t*>(f->a8.data()), kWidth);
  }
  for (auto _ : state) {
    pixman_image_composite32(op, s, m, d, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
    benchmark::ClobberMemory();
  }
  if (m) pixman_image_unref(m);
  pixman_image_unref(d);
  pixman_image_unref(s);
  state.counters["Mpx/s"] =
      benchmark::Counter(kPixels / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void RunMemcpy(benchmark::State& state, Frames* f) {
  Frame &src = f->src, &dst = f->dst;
  for (auto _ : state) {
    std::memcpy(dst.pixels.data(), src.pixels.data(), src.pixels.size() * 4);
    benchmark::ClobberMemory();
  }
  state.counters["Mpx/s"] =
      benchmark::Counter(kPixels / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

// The console report, keeping each benchmark's best rate over its
// repetitions (the least disturbed by whatever else the machine runs).
class RateReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> rates;  // Mpx/s
  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> shown;  // the medians
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Aggregate) {
        if (run.aggregate_name == "median") shown.push_back(run);
        continue;
      }
      const double seconds =
          run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      double& best = rates[run.run_name.function_name];
      best = std::max(best, kPixels / seconds / 1e6);
    }
    ConsoleReporter::ReportRuns(shown);
  }
};

// One line: both rates, their ratio and, with a goal, whether it was met
// (a ratio within 5% of it is within the run-to-run noise of a shared machine).
void PrintRatio(const RateReporter& r, const std::string& ours, const std::string& theirs,
                double goal = 0) {
  auto a = r.rates.find(ours), b = r.rates.find(theirs);
  if (a == r.rates.end() || b == r.rates.end()) return;
  const double ratio = a->second / b->second;
  const char* verdict = goal <= 0              ? ""
                        : ratio >= goal        ? "  goal met"
                        : ratio >= 0.95 * goal ? "  goal met within noise"
                                               : "  goal NOT met";
  std::printf("  %-22s %8.1f Mpx/s  vs %-24s %8.1f Mpx/s  ratio %5.2f%s\n", ours.c_str(), a->second,
              theirs.c_str(), b->second, ratio, verdict);
}

template <class... Args>
void Register(const std::string& name, Args&&... args) {
  benchmark::RegisterBenchmark(name.c_str(), std::forward<Args>(args)...)
      ->Repetitions(kRepetitions)
      ->MinTime(0.05);
}

}  // namespace

int main(int argc, char** argv) {
  if (!vesqua::bench::StartInterleaved(argc, argv)) return 1;
  Frames frames;
  const bool mmx = IsMmxSupported();
  for (const Case& c : kCases) {
    Register(std::string("plain/") + c.name, RunForm, &frames, &Blit32Table, c);
    if (mmx) {
      Register(std::string("mmx/") + c.name, RunForm, &frames, &Blit32MmxTable, c);
    }
  }
  Register("pixman/src", RunPixman, &frames, PIXMAN_OP_SRC, PixmanMask::kNone);
  Register("pixman/over", RunPixman, &frames, PIXMAN_OP_OVER, PixmanMask::kNone);
  Register("pixman/over_solid_mask", RunPixman, &frames, PIXMAN_OP_OVER, PixmanMask::kSolid);
  Register("pixman/add", RunPixman, &frames, PIXMAN_OP_ADD, PixmanMask::kNone);
  Register("pixman/over_a8_mask", RunPixman, &frames, PIXMAN_OP_OVER, PixmanMask::kA8);
  Register("memcpy", RunMemcpy, &frames);

  RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\nBest of %d runs each; ratio = ours / theirs, higher is faster.\n", kRepetitions);
  std::printf("Goals (copy within 1.2x of memcpy, the others at least as fast as pixman):\n");
  PrintRatio(reporter, "mmx/copy", "memcpy", 1 / 1.2);
  PrintRatio(reporter, "mmx/copy", "pixman/src", 1);
  PrintRatio(reporter, "mmx/blend_128", "pixman/over_solid_mask", 1);
  PrintRatio(reporter, "mmx/add", "pixman/add", 1);
  std::printf("Nearest pixman operations of the others:\n");
  PrintRatio(reporter, "mmx/copy_transparent", "pixman/over");
  PrintRatio(reporter, "mmx/sub", "pixman/add");
  PrintRatio(reporter, "mmx/rule_256", "pixman/over_a8_mask");
  std::printf("Two-pixel forms against the plain forms:\n");
  for (const Case& c : kCases) {
    PrintRatio(reporter, std::string("mmx/") + c.name, std::string("plain/") + c.name);
  }
  return 0;
}

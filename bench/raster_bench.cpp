// The frame-composing raster operations in their two-pixel forms, paired
// round by round with pixman's like operations on the same pixels, at
// 1024 x 768 and at 256 x 256 (where the three images fit in L2): ADD with
// ADD, SUB with ADD (pixman has no subtraction; a saturating byte operation
// of the same work), the copy with source alpha with OVER of a source with
// its own alpha, the cross-fade (BLEND at 128) with OVER of an opaque
// x8r8g8b8 source under a constant mask, and the plain copy with SRC. Each
// round restores the destination before each side, so both meet the same
// data; the ratios printed are the medians of the rounds' speed ratios.
#include <benchmark/benchmark.h>
#include <pixman.h>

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
namespace bench = vesqua::bench;

constexpr double kGoal = 1.0;  // at least pixman's speed

// A picture of random pixels (T bytes included).
std::vector<uint32_t> RandomPixels(size_t count, uint32_t seed) {
  std::vector<uint32_t> pixels(count);
  std::mt19937 random(seed);
  for (uint32_t& p : pixels) p = random();
  return pixels;
}

struct Pair {
  const char* name;
  uint32_t flags;  // ours
  int32_t level;
  pixman_op_t op;  // pixman's
  pixman_format_code_t source_format;
  bool solid_mask;
};

// clang-format off
const Pair kPairs[] = {
    {"add",               kBlitAdd,                                 256, PIXMAN_OP_ADD,  PIXMAN_a8r8g8b8, false},
    {"sub",               kBlitSub,                                 256, PIXMAN_OP_ADD,  PIXMAN_a8r8g8b8, false},
    {"copy_source_alpha", uint32_t{kBlitCopy} | kBlitSourceAlpha,   0,   PIXMAN_OP_OVER, PIXMAN_a8r8g8b8, false},
    {"cross_fade",        kBlitBlend,                               128, PIXMAN_OP_OVER, PIXMAN_x8r8g8b8, true},
    {"copy",              kBlitCopy,                                0,   PIXMAN_OP_SRC,  PIXMAN_a8r8g8b8, false},
};
// clang-format on

std::map<std::string, bench::Paired>* g_figures = nullptr;

void RunPair(benchmark::State& state, const std::string& name, const Pair& pair, int width,
             int height, int rounds) {
  const size_t count = size_t(width) * height;
  std::vector<uint32_t> src = RandomPixels(count, 1);
  const std::vector<uint32_t> start = RandomPixels(count, 2);
  std::vector<uint32_t> dst = start;
  // Ours: rows bottom-up, as the engine's pictures lie.
  auto row0 = [&](std::vector<uint32_t>& v) {
    return reinterpret_cast<uint8_t*>(&v[size_t(height - 1) * width]);
  };
  const ptrdiff_t pitch = -ptrdiff_t(width) * 4;
  BlitParams p;
  p.flags = pair.flags;
  p.level = pair.level;
  p.channel_mask = 0xFFFFFFFF;
  const BlitFunc form = Blit32MmxTable[pair.flags & 0xFF];
  pixman_image_t* s =
      pixman_image_create_bits(pair.source_format, width, height, src.data(), width * 4);
  pixman_image_t* d =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, dst.data(), width * 4);
  const pixman_color_t half = {0, 0, 0, 0x8000};
  pixman_image_t* m = pair.solid_mask ? pixman_image_create_solid_fill(&half) : nullptr;
  bench::Paired result;
  for (auto _ : state) {
    result = bench::TimePaired(
        rounds, [&] { std::memcpy(dst.data(), start.data(), count * 4); },
        [&] {
          form(row0(dst), row0(src), nullptr, width, p, pitch, pitch, pitch, height);
          benchmark::ClobberMemory();
        },
        [&] {
          pixman_image_composite32(pair.op, s, m, d, 0, 0, 0, 0, 0, 0, width, height);
          benchmark::ClobberMemory();
        });
  }
  if (m) pixman_image_unref(m);
  pixman_image_unref(d);
  pixman_image_unref(s);
  state.counters["speed"] = 1 / result.ratio;
  state.counters["goal"] = kGoal;
  (*g_figures)[name] = result;
}

}  // namespace

int main(int argc, char** argv) {
  if (!bench::StartInterleaved(argc, argv)) return 1;
  if (!IsMmxSupported()) {
    std::printf("no two-pixel forms on this processor\n");
    return 0;
  }
  std::map<std::string, bench::Paired> figures;
  g_figures = &figures;
  std::vector<std::string> names;
  const struct { int width, height, rounds; } kSizes[] = {{1024, 768, 101}, {256, 256, 401}};
  for (const auto& size : kSizes) {
    for (const Pair& pair : kPairs) {
      names.push_back(std::string(pair.name) + "/" + std::to_string(size.width) + "x" +
                      std::to_string(size.height));
      benchmark::RegisterBenchmark(names.back().c_str(), RunPair, names.back(), pair, size.width,
                                   size.height, size.rounds)
          ->Iterations(1)
          ->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  std::printf("\nMedians of paired rounds; speed = pixman's time / ours (two-pixel forms):\n");
  for (const std::string& name : names) {
    auto it = figures.find(name);
    if (it != figures.end()) bench::PrintGoal(name, it->second, bench::Goal::kSpeedAtLeast, kGoal);
  }
  return 0;
}

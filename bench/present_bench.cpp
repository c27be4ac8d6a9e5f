// Canvas update and present at 800 x 600 and 1024 x 768, with the whole
// frame and a quarter of it changed, on SDL's dummy video driver and
// software renderer, the game menu bar drawn as in a run; prints the best
// milliseconds per frame against the goals.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench_start.h"
#include "platform/menu.h"
#include "platform/window.h"

namespace {

using namespace vesqua::platform;

constexpr int kRepetitions = 9;
constexpr int kTileWidth = 800;  // the screen root copies tiles of at most 800 x 8
constexpr int kTileHeight = 8;

Menu GameMenu() {
  return Menu({
      MenuItem::Popup("システム", {MenuItem::Command("設定(&C)", 40031),
                                   MenuItem::Command("画面モード切り替え(&S)", 40001),
                                   MenuItem::Separator(), MenuItem::Command("終了(&X)", 40000)}),
      MenuItem::Popup("シナリオ", {MenuItem::Command("最初から始める(&X)", 40003)}),
      MenuItem::Popup("ヘルプ", {MenuItem::Command("バージョン情報", 40030)}),
  });
}

struct Setup {
  Menu menu = GameMenu();
  std::unique_ptr<Window> window;
  std::vector<uint8_t> picture;  // a bottom-up frame, as the work surface lies
  int w, h;
  Setup(int width, int height) : w(width), h(height) {
    WindowParams params;
    params.width = w;
    params.height = h;
    params.menu = &menu;
    if (CreateWindow("sdl", params, &window) != kDisplayOk) std::abort();
    picture.resize(static_cast<size_t>(w) * h * 4);
    std::mt19937 random(1);
    for (auto& b : picture) b = static_cast<uint8_t>(random());
  }
};

// Copies the w x h rectangle at (x, y) in tiles, then presents.
void Frame(Setup& s, int x, int y, int w, int h) {
  const ptrdiff_t stride = -ptrdiff_t{s.w} * 4;
  for (int ty = y; ty < y + h; ty += kTileHeight) {
    for (int tx = x; tx < x + w; tx += kTileWidth) {
      const int tw = std::min(kTileWidth, x + w - tx), th = std::min(kTileHeight, y + h - ty);
      const uint8_t* top = s.picture.data() + static_cast<size_t>(s.h - 1 - ty) * s.w * 4 + tx * 4;
      s.window->Canvas().CopyStrip(tx, ty, tw, th, top, stride);
    }
  }
  s.window->Canvas().Present();
}

// The part changed each frame: all of it, the middle quarter, or nothing
// (what the window costs however little changed).
enum class Dirty { kFull, kQuarter, kNone };

void Run(benchmark::State& state, Setup* s, Dirty dirty) {
  const bool quarter = dirty == Dirty::kQuarter;
  const int w = dirty == Dirty::kNone ? 0 : quarter ? s->w / 2 : s->w;
  const int h = dirty == Dirty::kNone ? 0 : quarter ? s->h / 2 : s->h;
  const int x = quarter ? s->w / 4 : 0, y = quarter ? s->h / 4 : 0;
  for (auto _ : state) Frame(*s, x, y, w, h);
}

void Goal(const char* what, double ms, double goal) {
  std::printf("  %-34s %6.3f ms  goal <= %5.3f ms  %s\n", what, ms, goal,
              ms <= goal          ? "goal met"
              : ms <= goal * 1.05 ? "goal met within noise"
                                  : "goal NOT met");
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  if (!vesqua::bench::StartInterleaved(argc, argv)) return 1;
  Setup small(800, 600), large(1024, 768);
  for (Setup* s : {&small, &large}) {
    const std::string size = std::to_string(s->w) + "x" + std::to_string(s->h);
    for (auto [dirty, name] :
         {std::pair{Dirty::kFull, "/full"}, std::pair{Dirty::kQuarter, "/quarter"},
          std::pair{Dirty::kNone, "/nothing"}}) {
      benchmark::RegisterBenchmark((size + name).c_str(), Run, s, dirty)
          ->Unit(benchmark::kMillisecond)
          ->Repetitions(kRepetitions);
    }
  }
  vesqua::bench::BestReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nBest of %d runs each, ms per frame (strips copied in, then presented):\n",
              kRepetitions);
  for (const char* name : {"800x600/full", "800x600/quarter", "800x600/nothing", "1024x768/full",
                           "1024x768/quarter", "1024x768/nothing"}) {
    std::printf("  %-34s %6.3f ms\n", name, reporter.Best(name));
  }
  std::printf("(\"nothing\": no strip changed; the window is composed and shown all the same)\n");
  std::printf("Goals:\n");
  Goal("1024x768 whole frame", reporter.Best("1024x768/full"), 2.0);
  Goal("1024x768 quarter frame", reporter.Best("1024x768/quarter"), 2.0 / 3);
  benchmark::Shutdown();
  return 0;
}

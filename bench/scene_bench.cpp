// Frames of a 1024 x 768 screen root with the game's 24 layers, redrawn
// through 800 x 8 strips into a window-sized canvas: six full-screen layers,
// a cross-fade, a moving 200 x 150 picture and a frame where nothing
// changed; beside the bare blits of the same operations over the same
// pixels and memcpy of the same bytes. Prints ms per frame, ns per pixel
// and the cost the scene adds.
#include <benchmark/benchmark.h>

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
#include "scene/draw_context.h"
#include "scene/layer.h"
#include "scene/node_messages.h"
#include "scene/picture_node.h"
#include "scene/screen_root.h"
#include "scene/strip_target.h"

namespace {

using namespace vesqua;
using graphics::BlitParams;
using graphics::Surface32;

constexpr int kWidth = 1024, kHeight = 768;
constexpr double kFrame = double(kWidth) * kHeight;
// BestReporter keeps the fastest of these nine runs, which damps the noise of other work on the
// machine.
constexpr int kRepetitions = 9;
constexpr int kSpriteW = 200, kSpriteH = 150;

// The pixels depend on the size and seed alone, so every run of the program meets the same data.
// Alpha bytes are random too, so a source-alpha blit gets a mix of opacities. Each row's address
// comes from PixelAt, so nothing here depends on the order of rows in memory.
base::Ref<Surface32> RandomSurface(int w, int h, uint32_t seed) {
  base::Ref<Surface32> s = base::AdoptRef(new Surface32);
  s->Create(w, h);
  std::mt19937 random(seed);
  for (int y = 0; y < h; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(s->PixelAt(0, y));
    for (int x = 0; x < w; ++x) row[x] = random();
  }
  return s;
}

// A window that takes the strips and keeps nothing: what the scene itself
// costs, without the copy into the window.
struct NullTarget : scene::StripTarget {
  int64_t strips = 0;
  void CopyStrip(int32_t, int32_t, int32_t, int32_t, const uint8_t*, ptrdiff_t) override {
    ++strips;
  }
};

// The run's tree with the game's scene: a root group, the screen root, a game
// root of 24 layers and an overlay layer; strips go into a canvas surface or
// nowhere.
struct Scene {
  scene::GroupNode* root = new scene::GroupNode;
  scene::ScreenRoot* screen = new scene::ScreenRoot;
  std::vector<scene::Layer*> layers;
  base::Ref<Surface32> canvas = RandomSurface(kWidth, kHeight, 9);
  // Must stay declared after canvas: members are initialised in declaration order, and this one
  // takes the canvas pointer.
  scene::SurfaceStripTarget target{canvas.get()};
  NullTarget null_target;
  scene::DrawContext ctx;

  explicit Scene(bool to_canvas) {
    screen->Init(kWidth, kHeight);
    root->AddChild(screen);
    auto* game = new scene::Layer;
    screen->AddChild(game);
    for (int i = 0; i < 24; ++i) {
      layers.push_back(new scene::Layer);
      game->AddChild(layers.back());
    }
    screen->AddChild(new scene::Layer);  // the overlays
    // The two arms point to different classes, so one is cast to the shared base to give the
    // conditional a common type.
    ctx.window = to_canvas ? static_cast<scene::StripTarget*>(&target) : &null_target;
    // Draws the still empty tree once, so that this first frame falls outside the timed loops.
    Frame();
  }
  ~Scene() { root->Release(); }
  // Adds a picture to one of the 24 layers, numbered from 0, and returns its node so that a case
  // can go on changing it. CrossFade puts two pictures into layer 0, the fading one added after
  // its background.
  scene::PictureNode* Show(int layer, Surface32* s, uint32_t flags, int32_t level = 256) {
    auto* p = new scene::PictureNode(s, nullptr, flags);
    p->Params().level = level;
    layers[layer]->AddChild(p);
    return p;
  }
  void Frame() {
    root->Update();
    root->Draw(&ctx);
  }
};

// The pictures every case uses, made once.
struct Pictures {
  std::vector<base::Ref<Surface32>> full;
  base::Ref<Surface32> sprite = RandomSurface(kSpriteW, kSpriteH, 20);
  Pictures() {
    // Seeds 1 to 6 differ from those of the sprite (20), the canvas (9) and the bare targets (30,
    // 31), so no blit works on two copies of the same picture.
    for (uint32_t i = 0; i < 6; ++i) full.push_back(RandomSurface(kWidth, kHeight, i + 1));
  }
};

void SixLayers(benchmark::State& state, Pictures* pics, bool to_canvas) {
  Scene s(to_canvas);
  s.Show(0, pics->full[0].get(), graphics::kBlitCopy);
  for (int i = 1; i < 6; ++i) s.Show(i, pics->full[i].get(), graphics::kBlitSourceAlpha);
  for (auto _ : state) {
    // Without a fresh invalidation in each turn, the frames after the first would measure the case
    // where nothing changed.
    s.screen->OnMessage(scene::kMsgInvalidate, scene::kChangeShown, 0);
    s.Frame();
  }
}

void CrossFade(benchmark::State& state, Pictures* pics, bool to_canvas) {
  Scene s(to_canvas);
  s.Show(0, pics->full[0].get(), graphics::kBlitCopy);
  scene::PictureNode* fade = s.Show(0, pics->full[1].get(), graphics::kBlitBlend, 0);
  int level = 0;
  for (auto _ : state) {
    // Runs 1, 2, ... 255 and back to 1: 254 % 255 + 1 = 255, then 255 % 255 + 1 = 1.
    level = level % 255 + 1;  // never 0 or 256, which the blit shortens
    fade->Params().level = level;
    // The level is written straight into the node's parameters, so the change is announced by a
    // message of its own; Moving goes through SetPos and sends none.
    fade->OnMessage(scene::kMsgInvalidate, scene::kChangeShown, 0);
    s.Frame();
  }
}

void Moving(benchmark::State& state, Pictures* pics, bool to_canvas) {
  Scene s(to_canvas);
  s.Show(0, pics->full[0].get(), graphics::kBlitCopy);
  scene::PictureNode* sprite = s.Show(22, pics->sprite.get(), graphics::kBlitSourceAlpha);
  int x = 0;
  for (auto _ : state) {
    // x stays within 0 to 822, so the sprite's right edge reaches 1022 at most and lies inside the
    // screen. The wrap from 822 to 0 leaves old and new places far apart, so one frame in 823
    // changes more than the usual 201 x 150.
    x = (x + 1) % (kWidth - kSpriteW - 1);
    sprite->SetPos(scene::Point{x, 300});
    s.Frame();
  }
}

void Nothing(benchmark::State& state, Pictures* pics, bool to_canvas) {
  Scene s(to_canvas);
  s.Show(0, pics->full[0].get(), graphics::kBlitCopy);
  for (int i = 1; i < 6; ++i) s.Show(i, pics->full[i].get(), graphics::kBlitSourceAlpha);
  s.Show(22, pics->sprite.get(), graphics::kBlitSourceAlpha);
  // Uses up the changes made by the Show calls; otherwise the first timed frame would draw all the
  // pictures.
  s.Frame();
  for (auto _ : state) s.Frame();
}

// One blit as the raster bench runs it: the table's function over the
// source's (0, 0, w, h), drawn at (x, y) of a frame of bottom-up rows.
struct Op {
  uint32_t flags;
  int32_t level;
  Surface32* src;
  int x, y, w, h;
};

// Clips the operation to the frame rectangle (x0, y0)-(x1, y1) and draws it into dst, whose top
// left pixel stands for (dx, dy) of the frame. For the sprite at (101, 300) and the strip (100,
// 300)-(301, 308), the overlap is 200 x 8 pixels, read from (0, 0) of the source and written at
// (1, 0) of dst.
void RunOp(const Op& op, Surface32& dst, int x0, int y0, int x1, int y1, int dx, int dy) {
  const graphics::BlitTable& table =
      graphics::GetCpuFlags().use_mmx ? graphics::Blit32MmxTable : graphics::Blit32Table;
  const int l = std::max(x0, op.x), t = std::max(y0, op.y);
  const int r = std::min(x1, op.x + op.w), b = std::min(y1, op.y + op.h);
  // With no overlap the differences below would be zero or negative, and they are the blit's width
  // and row count.
  if (r <= l || b <= t) return;
  BlitParams p;
  p.flags = op.flags;
  p.level = op.level;
  p.channel_mask = 0xFFFFFFFF;
  // The low byte of the flags selects the function, while the whole value travels in p. Both start
  // addresses are those of the top row; the strides lead to the rows below.
  table[op.flags & 0xFF](dst.PixelAt(l - dx, t - dy), op.src->PixelAt(l - op.x, t - op.y), nullptr,
                         r - l, p, dst.Stride(), op.src->Stride(), 0, b - t);
}

// The operations over the whole frame, one after the other.
void Bare(benchmark::State& state, Pictures*, std::vector<Op> ops) {
  base::Ref<Surface32> dst = RandomSurface(kWidth, kHeight, 30);
  for (auto _ : state) {
    // The target is not restored between turns. Each list begins with a plain copy over its whole
    // area, so the blends that follow meet the same pixels every time.
    for (const Op& op : ops) RunOp(op, *dst, 0, 0, kWidth, kHeight, 0, 0);
    benchmark::ClobberMemory();
  }
}

// The same operations strip by strip over their union into an 800 x 8
// surface, as the screen root orders them, without clearing, copying or
// walking a tree.
void Strips(benchmark::State& state, Pictures*, std::vector<Op> ops) {
  base::Ref<Surface32> work = RandomSurface(scene::kStripWidth, scene::kStripHeight, 31);
  // Starts as an inside-out rectangle, so the first operation sets all four edges.
  int l = kWidth, t = kHeight, r = 0, b = 0;
  for (const Op& op : ops) {
    l = std::min(l, op.x), t = std::min(t, op.y);
    r = std::max(r, op.x + op.w), b = std::max(b, op.y + op.h);
  }
  for (auto _ : state) {
    // A full frame takes 96 rows of two strips, 800 and 224 pixels wide. The moving case, 201 x
    // 150 from (100, 300), takes 19 strips, the last only 6 rows high.
    for (int y = t; y < b; y += scene::kStripHeight) {
      for (int x = l; x < r; x += scene::kStripWidth) {
        const int x1 = std::min(x + scene::kStripWidth, r),
                  y1 = std::min(y + scene::kStripHeight, b);
        // The strip's corner is passed twice: as the clip's corner and as the frame position of
        // the work surface's first pixel.
        for (const Op& op : ops) RunOp(op, *work, x, y, x1, y1, x, y);
      }
    }
    benchmark::ClobberMemory();
  }
}

void Memcpy(benchmark::State& state, Pictures* pics, double pixels) {
  std::vector<uint32_t> to(static_cast<size_t>(kFrame));
  const uint32_t* from = reinterpret_cast<const uint32_t*>(pics->full[0]->Bits());
  size_t left = size_t(pixels);
  for (auto _ : state) {
    for (size_t done = 0; done < left;) {
      // Copies at most one frame at a time, since both buffers hold just that: the six-layer case
      // copies the same frame six times, the moving case 60,300 pixels once.
      const size_t n = std::min(left - done, size_t(kFrame));
      std::memcpy(to.data(), from, n * 4);
      done += n;
    }
    benchmark::ClobberMemory();
  }
}

// Keeps each benchmark's best time per iteration over its repetitions.
class BestReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> seconds;
  // Single runs feed the best times and are not printed; of the aggregates only the median goes on
  // to the console, giving one line per benchmark.
  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> shown;
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Aggregate) {
        if (run.aggregate_name == "median") shown.push_back(run);
        continue;
      }
      // The library reports time per iteration in the run's own unit; dividing by the multiplier
      // gives seconds, so 2500 us / 1e6 = 0.0025.
      const double s = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      // function_name is the registered name without the suffixes for repetitions and minimum
      // time, so Get can look it up as main spelled it.
      auto it = seconds.find(run.run_name.function_name);
      if (it == seconds.end() || s < it->second) seconds[run.run_name.function_name] = s;
    }
    ConsoleReporter::ReportRuns(shown);
  }
  // Answers 0 for a benchmark without a recorded time; main tests for that before dividing.
  double Get(const std::string& name) const {
    auto it = seconds.find(name);
    return it == seconds.end() ? 0 : it->second;
  }
};

template <class... Args>
void Register(const std::string& name, Args&&... args) {
  // The library keeps copies of the arguments until the run, so the operation lists are copied,
  // but the Pictures object is passed by address and must outlive the runs.
  benchmark::RegisterBenchmark(name.c_str(), std::forward<Args>(args)...)
      ->Repetitions(kRepetitions)
      ->MinTime(0.1)
      ->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv) {
  if (!vesqua::bench::StartInterleaved(argc, argv)) return 1;
  Pictures pics;
  const bool two_pixel = graphics::GetCpuFlags().use_mmx;
  Surface32* full = pics.full[0].get();
  Surface32* sprite = pics.sprite.get();
  // The moving sprite dirties its old and new place: 201 x 150 each frame.
  const int union_w = kSpriteW + 1;
  // These count the pixels of every layer, not of the screen: 4,718,592 for six layers, 1,572,864
  // for the fade. The ns per pixel printed below are therefore per pixel blitted.
  const double pixels_a = 6 * kFrame, pixels_b = 2 * kFrame;
  const double pixels_c = double(union_w) * kSpriteH * 2;

  std::vector<Op> six = {{graphics::kBlitCopy, 0, full, 0, 0, kWidth, kHeight}};
  for (int i = 1; i < 6; ++i) {
    six.push_back({graphics::kBlitSourceAlpha, 0, pics.full[i].get(), 0, 0, kWidth, kHeight});
  }
  const std::vector<Op> fade = {
      {graphics::kBlitCopy, 0, full, 0, 0, kWidth, kHeight},
      {graphics::kBlitBlend, 128, pics.full[1].get(), 0, 0, kWidth, kHeight}};
  // One step of the sprite, from x = 100 to 101: the background is copied over both places, then
  // the sprite is drawn at the new one.
  const std::vector<Op> moving = {
      {graphics::kBlitCopy, 0, full, 100, 300, union_w, kSpriteH},
      {graphics::kBlitSourceAlpha, 0, sprite, 101, 300, kSpriteW, kSpriteH}};
  const struct {
    const char* name;
    void (*scene)(benchmark::State&, Pictures*, bool);
    const std::vector<Op>& ops;
    double pixels;
  } cases[] = {{"a_six_layers", SixLayers, six, pixels_a},
               {"b_cross_fade", CrossFade, fade, pixels_b},
               {"c_moving_200x150", Moving, moving, pixels_c}};
  for (const auto& c : cases) {
    Register(std::string("scene/") + c.name, c.scene, &pics, false);
    Register(std::string("canvas/") + c.name, c.scene, &pics, true);
    Register(std::string("bare/") + c.name, Bare, &pics, c.ops);
    Register(std::string("strips/") + c.name, Strips, &pics, c.ops);
    Register(std::string("memcpy/") + c.name, Memcpy, &pics, c.pixels);
  }
  Register("scene/d_nothing_changed", Nothing, &pics, true);

  BestReporter r;
  // Fills r as the benchmarks finish, so the Get calls must come after it.
  benchmark::RunSpecifiedBenchmarks(&r);
  benchmark::Shutdown();

  std::printf(
      "\nBest of %d runs each, %s forms. scene: strips, clears and the tree walk, the strips\n"
      "handed to a window that keeps nothing; canvas: the same with each strip copied into\n"
      "a 1024 x 768 canvas, as the real window does; bare: the same blits over the whole\n"
      "frame; strips: the same blits in the screen root's strip order, nothing else.\n",
      kRepetitions, two_pixel ? "two-pixel" : "plain");
  const struct {
    const char* name;
    double pixels;
    // 0 means that the row has no goal, and the verdict is left out.
    double goal_ms;
  } rows[] = {{"a_six_layers", pixels_a, 10},
              {"b_cross_fade", pixels_b, 0},
              {"c_moving_200x150", pixels_c, 0}};
  for (const auto& row : rows) {
    const double scene = r.Get(std::string("scene/") + row.name);
    const double bare = r.Get(std::string("bare/") + row.name);
    const double strips = r.Get(std::string("strips/") + row.name);
    const double copy = r.Get(std::string("memcpy/") + row.name);
    const double canvas = r.Get(std::string("canvas/") + row.name);
    // Only these three are needed for the ratios; a missing memcpy or canvas time is printed as 0.
    if (scene <= 0 || bare <= 0 || strips <= 0) continue;
    std::printf(
        "  %s: scene %.3f ms (%.2f ns/px); bare blits %.3f ms (%.2f ns/px), the same "
        "in strips %.3f ms; memcpy %.3f ms; canvas %.3f ms\n",
        row.name, scene * 1e3, scene * 1e9 / row.pixels, bare * 1e3, bare * 1e9 / row.pixels,
        strips * 1e3, copy * 1e3, canvas * 1e3);
    std::printf(
        "    the scene adds %+.1f %% to the bare blits, %+.1f %% to the strip-ordered "
        "blits (clears, walk)",
        (scene / bare - 1) * 100, (scene / strips - 1) * 100);
    if (row.goal_ms > 0) {
      std::printf("; goal < %.0f ms: %s, at most +30 %%: %s", row.goal_ms,
                  scene * 1e3 < row.goal_ms ? "met" : "NOT met",
                  scene / bare <= 1.3 ? "met" : "NOT met");
    }
    std::printf("\n");
  }
  const double nothing = r.Get("scene/d_nothing_changed");
  std::printf("  %-18s scene %7.1f us  goal < 50 us: %s\n", "d_nothing_changed", nothing * 1e6,
              nothing * 1e6 < 50 ? "met" : "NOT met");
  return 0;
}

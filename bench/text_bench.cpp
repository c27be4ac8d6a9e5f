// A 100-character page at size 24, bold, shadowed and outlined, at delay 0:
// the renderer's Print (compile, then render) beside DrawString of the same
// text with the same fonts, in both drawing forms, and the compiler alone;
// prints milliseconds per page, the renderer's share and the goals.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench_start.h"
#include "graphics/glyph_drawing.h"
#include "scene/surface_text_renderer.h"
#include "scene/text_ops.h"

namespace {

using namespace vesqua;

constexpr int kSize = 24;
// The results table prints this count, and each figure in it is the best of these runs.
constexpr int kRepetitions = 9;
// Lacks the antialiasing flag, so used alone it selects the text-out form; main adds
// kTextAntialiased for the other form.
constexpr uint32_t kStyled = graphics::kTextBold | graphics::kTextShadow | graphics::kTextOutline;
// One hundred double-byte characters.
constexpr const char* kText =
    "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。何でも薄暗いじめじめした所で"
    "ニャーニャー泣いていた事だけは記憶している。吾輩はここで始めて人間というものを見た。しかもあと"
    "で聞くとそれ";

// The caller owns the renderer and deletes it. The colours set here also reach Draw, which starts
// from the renderer's style.
scene::SurfaceTextRenderer* MakeRenderer() {
  scene::SurfaceTextRenderer* r = scene::SurfaceTextRenderer::Create(640, 120);
  r->SetFont(kSize, 0, nullptr);
  r->SetShadowColour(0x202020);
  r->SetOutlineColour(0x000080);
  return r;
}

// Sets the flags itself because all runs share one renderer, which may still hold the other form's
// flags. The cursor goes back to the origin on each pass so that every page starts at the same
// place.
void Print(benchmark::State& state, scene::SurfaceTextRenderer* r, uint32_t flags) {
  r->SetFlags(flags);
  for (auto _ : state) {
    r->SetCursor(0, 0);
    r->Print(nullptr, 0xFFFFFF, 0, kText);
    benchmark::ClobberMemory();
  }
}

// The same page drawn straight: the style the renderer holds, one font run.
void Draw(benchmark::State& state, scene::SurfaceTextRenderer* r, uint32_t flags) {
  // A copy, so the flags, colour and cursor changed below stay out of the renderer that Print also
  // uses.
  graphics::TextStyle style = r->Style();
  style.flags = flags;
  style.text_color = 0xFFFFFF;
  graphics::Surface32* page = r->PageSurface();
  for (auto _ : state) {
    style.cursor_x = style.cursor_y = 0;
    graphics::FontDrawState run;
    // The antialiased form needs a font run open around DrawString. Begin and End stay inside the
    // timed loop, so their cost counts as part of the page.
    if (flags & graphics::kTextAntialiased) {
      r->Font()->Begin(&run, page, 1);
      style.draw_state = &run;
    }
    graphics::DrawString(page, &style, kText);
    if (flags & graphics::kTextAntialiased) r->Font()->End(&run);
    // The run ends with this pass, so the style must not carry its address into the next one.
    style.draw_state = nullptr;
    benchmark::ClobberMemory();
  }
}

void Compile(benchmark::State& state) {
  scene::TextOpArray ops;
  for (auto _ : state) {
    // Keeps the compiler from dropping a call whose result nobody reads.
    benchmark::DoNotOptimize(scene::CompileMessageText(nullptr, &ops, kText));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (!bench::StartInterleaved(argc, argv)) return 1;
  platform::InitFonts();
  scene::SurfaceTextRenderer* renderer = MakeRenderer();
  // Registration only stores the function and its arguments; nothing runs until
  // RunSpecifiedBenchmarks. With 9 repetitions of at least 0.05 s, each entry takes at least 0.45
  // s.
  auto add = [](const char* name, auto&&... a) {
    benchmark::RegisterBenchmark(name, a...)->Repetitions(kRepetitions)->MinTime(0.05);
  };
  const uint32_t aa = kStyled | graphics::kTextAntialiased;
  add("print/antialiased", Print, renderer, aa);
  add("drawstring/antialiased", Draw, renderer, aa);
  add("print/textout", Print, renderer, kStyled);
  add("drawstring/textout", Draw, renderer, kStyled);
  add("compile", Compile);

  bench::BestReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  // The registered benchmarks hold this raw pointer, so it must outlive the run.
  delete renderer;

  std::printf(
      "\nBest of %d runs each, ms per 100-character page (size %d, bold + shadow + "
      "outline, delay 0):\n",
      kRepetitions, kSize);
  // These names must match the registered ones exactly, as the results are looked up by name.
  for (const char* name : {"print/antialiased", "drawstring/antialiased", "print/textout",
                           "drawstring/textout", "compile"}) {
    std::printf("  %-24s %8.4f ms\n", name, reporter.Best(name));
  }
  std::printf("Goals:\n");
  for (const char* form : {"antialiased", "textout"}) {
    const double print = reporter.Best(std::string("print/") + form);
    const double draw = reporter.Best(std::string("drawstring/") + form);
    // Extra time of Print relative to DrawString: 1.05 ms against 1.00 ms gives 5 %. It is
    // negative when Print is faster, which meets the goal, and the test on draw avoids dividing by
    // zero.
    const double share = draw > 0 ? (print - draw) / draw * 100 : 0;
    std::printf(
        "  %-12s Print %.3f ms (goal < 2 ms): %s; compiler and renderer add %.1f %% "
        "(goal <= 10 %%): %s\n",
        form, print, print < 2 ? "met" : "MISSED", share, share <= 10 ? "met" : "MISSED");
  }
  return 0;
}

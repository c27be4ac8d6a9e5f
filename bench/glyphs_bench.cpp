// A page of 100 Japanese characters at size 24 drawn bold, shadowed and
// outlined, with the glyph cache cold and warm, in both drawing forms,
// beside the blend of one cached glyph; prints microseconds per character
// and the goals.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "base/ref.h"
#include "bench_start.h"
#include "graphics/font.h"
#include "graphics/glyph_drawing.h"
#include "graphics/surface32.h"
#include "platform/text_codec.h"
#include "scene/gdi_font.h"

namespace {

using namespace vesqua;

constexpr int kSize = 24;
// Must equal the number of characters in kText, since the time per character and per page are
// worked out from it.
constexpr int kCharacters = 100;
constexpr int kRepetitions = 9;
// One hundred double-byte characters of a novel's opening.
constexpr const char* kText =
    "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。何でも薄暗いじめじめした所で"
    "ニャーニャー泣いていた事だけは記憶している。吾輩はここで始めて人間というものを見た。しかもあと"
    "で"
    "聞くとそれ";

// The page, its font and its style as a message window holds them.
struct Page {
  // The style keeps plain pointers to the font and, while drawing, to gdi_font, so both must live
  // as long as it is used.
  graphics::Surface32 surface;
  std::unique_ptr<platform::Font> font;
  base::Ref<scene::GdiFont> gdi_font;
  graphics::TextStyle style;

  Page() {
    surface.Create(640, 120);
    surface.Fill(nullptr, 0, 0);
    platform::LogFont d;
    d.height = kSize;
    d.char_set = 128;
    d.quality = 2;
    d.pitch_and_family = 0x31;
    d.SetFaceName("ＭＳ ゴシック");
    font = graphics::CreateFontIndirect(d);
    gdi_font = base::AdoptRef(new scene::GdiFont);
    gdi_font->SetFace("ＭＳ ゴシック", kSize);
    style.override_font = font.get();
    style.text_area = {0, 0, 640, 120};
    style.cell_width = style.line_height = kSize;
    style.shadow_color = 0x202020;
    style.outline_color = 0x000080;
  }

  void Draw(uint32_t flags) {
    // Every page starts again at the top left, so repeated draws cover the same cells.
    style.cursor_x = style.cursor_y = 0;
    style.flags = flags;
    graphics::FontDrawState state;
    if (flags & graphics::kTextAntialiased) {
      // The state is a local, so Begin and End bracket the drawing, and the style's pointers are
      // cleared afterwards, before the state goes out of scope.
      gdi_font->Begin(&state, &surface, 1);
      style.gdi_font = gdi_font.get();
      style.draw_state = &state;
    }
    graphics::DrawString(&surface, &style, kText);
    if (flags & graphics::kTextAntialiased) {
      gdi_font->End(&state);
      style.gdi_font = nullptr;
      style.draw_state = nullptr;
    }
  }
};

constexpr uint32_t kStyled = graphics::kTextBold | graphics::kTextShadow | graphics::kTextOutline;

void DrawPage(benchmark::State& state, Page* page, uint32_t flags, bool cold) {
  page->Draw(flags);  // warm the cache
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      // Emptied before each cold page with the clock stopped, so the time holds the rebuilding of
      // the glyphs but not the clearing.
      platform::ClearGlyphCaches();
      state.ResumeTiming();
    }
    page->Draw(flags);
    benchmark::ClobberMemory();
  }
  // The rate is iterations * 0.0001 / seconds, and kInvert turns it over into microseconds per
  // character: a page taking 2 ms gives 0.002 / 0.0001 = 20.
  state.counters["us_per_char"] =
      benchmark::Counter(kCharacters * 1e-6, benchmark::Counter::kIsIterationInvariantRate |
                                                 benchmark::Counter::kInvert);
}

// One glyph blended at one position, the cache warm: the unit of text-out.
void BlendOneGlyph(benchmark::State& state, Page* page) {
  platform::PixelTarget target;
  target.origin = page->surface.PixelAt(0, 0);
  target.stride = page->surface.Stride();
  target.width = page->surface.Width();
  target.height = page->surface.Height();
  platform::GlyphStamp one;
  // A stamp of a single white copy at no offset, so each DrawStamp call blends its glyph once.
  one.Add(0xFFFFFF, platform::GlyphStamp::Offset(0, 0));
  std::vector<uint32_t> codes;
  // Packs each pair of bytes into one code, first byte high. This needs every character of kText
  // to take exactly two bytes; a single-byte one would put the pairs out of step and could carry p
  // past the final zero.
  for (const char* p = kText; *p; p += 2)
    codes.push_back(static_cast<unsigned char>(p[0]) << 8 | static_cast<unsigned char>(p[1]));
  // Draws each character once, untimed, so that the loop below finds its glyphs cached.
  for (uint32_t c : codes) page->font->DrawStamp(target, 0, 0, c, one);
  for (auto _ : state) {
    int x = 0, y = 0;
    for (uint32_t c : codes) {
      page->font->DrawStamp(target, x, y, c, one);
      // Wraps when the next cell would cross the right edge: 26 cells end at 624, and 624 + 24 >
      // 640. The 100 characters take four rows, 96 of the surface's 120 pixels.
      if ((x += kSize) + kSize > 640) x = 0, y += kSize;
    }
    benchmark::ClobberMemory();
  }
  state.counters["us_per_char"] =
      benchmark::Counter(kCharacters * 1e-6, benchmark::Counter::kIsIterationInvariantRate |
                                                 benchmark::Counter::kInvert);
}

}  // namespace

int main(int argc, char** argv) {
  if (!bench::StartInterleaved(argc, argv)) return 1;
  platform::InitFonts();
  // The registered cases hold a pointer to this page, so it must stay alive until they have run.
  Page page;
  auto add = [](const char* name, auto&&... a) {
    benchmark::RegisterBenchmark(name, a...)->Repetitions(kRepetitions)->MinTime(0.05);
  };
  add("textout/warm", DrawPage, &page, kStyled, false);
  add("textout/cold", DrawPage, &page, kStyled, true);
  add("textout/plain_warm", DrawPage, &page, 0u, false);
  add("antialiased/warm", DrawPage, &page, kStyled | graphics::kTextAntialiased, false);
  add("antialiased/cold", DrawPage, &page, kStyled | graphics::kTextAntialiased, true);
  add("one_glyph_blend", BlendOneGlyph, &page);

  // Keeps the lowest us_per_char of each case's repetitions. Best looks cases up by the exact
  // names registered above and gives 0 for one that did not run.
  bench::BestReporter reporter("us_per_char");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const double warm = reporter.Best("textout/warm"), one = reporter.Best("one_glyph_blend");
  std::printf(
      "\nBest of %d runs each, microseconds per character (size %d, bold + shadow + outline):\n",
      kRepetitions, kSize);
  for (const char* name : {"textout/warm", "textout/cold", "textout/plain_warm", "antialiased/warm",
                           "antialiased/cold", "one_glyph_blend"}) {
    std::printf("  %-20s %8.2f us/char  %8.3f ms per page\n", name, reporter.Best(name),
                reporter.Best(name) * kCharacters / 1000);
  }
  std::printf("Goals:\n");
  // Microseconds per character * 100 / 1000 is milliseconds per page, so the 2 ms goal allows 20
  // microseconds per character.
  std::printf("  warm page %.3f ms (goal <= 2 ms): %s\n", warm * kCharacters / 1000,
              warm * kCharacters / 1000 <= 2 ? "met" : "MISSED");
  // When the single blend did not run, its figure is 0; the ratio is then printed as 0 and the
  // goal as missed, without dividing by zero.
  std::printf("  warm character / one glyph blend %.2fx (goal <= 3x): %s\n",
              one > 0 ? warm / one : 0, one > 0 && warm / one <= 3 ? "met" : "MISSED");
  return 0;
}

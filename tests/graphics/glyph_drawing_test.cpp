// Characters on surfaces: the cursor's wrap, scroll and line feed, the
// passes of bold, shadow and outline, the events, strings, the antialiased
// glyph and the oversampled blend.
#include "graphics/glyph_drawing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>
#include <vector>

#include "base/exception_handle.h"
#include "fake_font.h"
#include "graphics/font.h"
#include "graphics/surface32.h"
#include "test_support.h"

namespace vesqua::graphics {
namespace {

using test::Mark;
using test::MarkingFont;

constexpr uint32_t kClear = 0xFF000000;  // transparent black, as Fill(colour 0, alpha 0)

uint32_t Pixel(Surface& s, int x, int y) {
  uint32_t v;
  std::memcpy(&v, s.PixelAt(x, y), 4);
  return v;
}

void SetPixel(Surface& s, int x, int y, uint32_t v) {
  std::memcpy(s.PixelAt(x, y), &v, 4);
}

// A transparent page and a style over it drawing with `font`.
struct Page {
  Surface32 surface;
  TextStyle style;
  std::vector<std::pair<int, uint32_t>> events;  // (event, character)

  Page(int width, int height, const platform::Font* font) {
    surface.Create(width, height);
    surface.Fill(nullptr, 0, 0);
    surface.SetDirtyRect({});
    style.default_font = font;
    style.text_area = {0, 0, width, height};
  }
  // Records every event; answers `answer(event)`.
  void Listen(std::function<int(int)> answer = [](int) { return 0; }) {
    style.callback = [this, answer](TextStyle*, Surface*, int event, uint32_t c) {
      events.emplace_back(event, c);
      return answer(event);
    };
  }
  void Draw(std::initializer_list<uint32_t> codes) {
    for (uint32_t c : codes) EXPECT_EQ(surface.DrawChar(&style, c), 1);
  }
};

constexpr uint32_t kA = 0x82A0;  // "あ", double-byte

std::vector<std::pair<int, int>> FillPositions(const MarkingFont& font) {
  std::vector<std::pair<int, int>> out;
  for (const Mark& m : font.marks) out.emplace_back(m.x, m.y);
  return out;
}

TEST(DrawChar, WrapsWhenTheCellPassesTheAreaWidth) {
  using Positions = std::vector<std::pair<int, int>>;
  using Events = std::vector<std::pair<int, uint32_t>>;
  struct Case {
    std::vector<uint32_t> codes;
    Positions positions;
    Events events;
  };
  const Case cases[] = {
      // Cell 16, area 40: double-byte characters at 0 and 16, the third wraps.
      {{kA, kA, kA},
       {{0, 0}, {16, 0}, {0, 16}},
       {{0, kA}, {1, kA}, {0, kA}, {1, kA}, {0, kA}, {2, kA}, {1, kA}}},
      // Single-byte ones advance 8: the fifth fits at 32 (32 + 8 = 40), the sixth wraps.
      {{'a', 'a', 'a', 'a', 'a', 'a'},
       {{0, 0}, {8, 0}, {16, 0}, {24, 0}, {32, 0}, {0, 16}},
       {{0, 'a'},
        {1, 'a'},
        {0, 'a'},
        {1, 'a'},
        {0, 'a'},
        {1, 'a'},
        {0, 'a'},
        {1, 'a'},
        {0, 'a'},
        {1, 'a'},
        {0, 'a'},
        {2, 'a'},
        {1, 'a'}}},
      // A double-byte character after four single-byte ones does not fit (32 + 16).
      {{'a', 'a', 'a', 'a', kA}, {{0, 0}, {8, 0}, {16, 0}, {24, 0}, {0, 16}}, {}},
      // A line feed moves down without wrapping, even past the width.
      {{'a', 10, 'b'},
       {{0, 0}, {0, 16}},
       {{0, 'a'}, {1, 'a'}, {0, 10}, {3, 10}, {0, 'b'}, {1, 'b'}}},
  };
  for (const Case& c : cases) {
    MarkingFont font;
    Page page(40, 100, &font);
    page.Listen();
    for (uint32_t code : c.codes) page.Draw({code});
    EXPECT_EQ(FillPositions(font), c.positions);
    if (!c.events.empty()) {
      EXPECT_EQ(page.events, c.events);
    }
  }
}

// Offsets from the drawing point, "dx dy;dx dy;...".
std::set<std::pair<int, int>> Offsets(const std::string& text) {
  std::set<std::pair<int, int>> out;
  std::istringstream in(text);
  std::string item;
  while (std::getline(in, item, ';')) {
    std::istringstream pair(item);
    int dx, dy;
    if (pair >> dx >> dy) out.emplace(dx, dy);
  }
  return out;
}

TEST(DrawChar, PassPositionsAndDirtyRectanglesForEveryFlagCombination) {
  const std::string ring = "-1 -1;0 -1;1 -1;-1 0;1 0;-1 1;0 1;1 1";
  const std::string ring_bold = ring + ";2 -1;2 0;2 1";
  const std::string block = "0 0;1 0;2 0;0 1;1 1;2 1;0 2;1 2;2 2";
  const std::string block_bold = block + ";3 0;3 1;3 2";
  struct Case {
    uint32_t flags;
    std::string shadow, outline, fill;
    base::Rect dirty;  // the character is drawn at (10, 20), cell 16, line 16
  };
  const Case cases[] = {
      {0, "", "", "0 0", {10, 20, 26, 36}},
      {1, "", "", "0 0;1 0", {10, 20, 27, 36}},
      {2, "1 1", "", "0 0", {10, 20, 27, 37}},
      {3, "1 1;2 1", "", "0 0;1 0", {10, 20, 28, 37}},
      {4, "", ring, "0 0", {9, 19, 27, 37}},
      {5, "", ring_bold, "0 0;1 0", {9, 19, 28, 37}},
      {6, block, ring, "0 0", {9, 19, 28, 38}},
      {7, block_bold, ring_bold, "0 0;1 0", {9, 19, 29, 38}},
      {8, "", ring, "", {9, 19, 27, 37}},
      {9, "", ring_bold, "", {9, 19, 28, 37}},
      {10, block, ring, "", {9, 19, 28, 38}},
      {11, block_bold, ring_bold, "", {9, 19, 29, 38}},
      {12, "", ring, "", {9, 19, 27, 37}},
      {13, "", ring_bold, "", {9, 19, 28, 37}},
      {14, block, ring, "", {9, 19, 28, 38}},
      {15, block_bold, ring_bold, "", {9, 19, 29, 38}},
  };
  for (bool antialiased : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message()
                   << "flags " << c.flags << (antialiased ? " antialiased" : ""));
      MarkingFont font;
      Page page(100, 100, &font);
      page.style.flags = c.flags | (antialiased ? uint32_t{kTextAntialiased} : 0u);
      page.style.cursor_x = 10;
      page.style.cursor_y = 20;
      page.style.shadow_color = 1;
      page.style.outline_color = 2;
      page.style.text_color = 3;
      font.gray_width = font.gray_height = 1;  // one sample at the glyph's origin
      font.gray_origin_y = 14;                 // the ascent: the sample is the cell's corner
      std::set<std::pair<int, int>> got[4];
      if (antialiased) {
        // The centring moves every position by (16 - 1) / 2 = 7 to the right.
        page.Draw({kA});
        for (int y = 0; y < 100; ++y) {
          for (int x = 0; x < 100; ++x) {
            const uint32_t p = Pixel(page.surface, x, y);
            if (p != kClear) got[(p >> 16) & 0xFF].emplace(x - 7 - 10, y - 20);
          }
        }
      } else {
        page.Draw({kA});
        for (const Mark& m : font.marks) got[m.color].emplace(m.x - 10, m.y - 20);
      }
      if (!antialiased) {
        // Later passes cover earlier ones only in pixels, not in the positions drawn.
        EXPECT_EQ(got[1], Offsets(c.shadow));
        EXPECT_EQ(got[2], Offsets(c.outline));
      }
      EXPECT_EQ(got[3], Offsets(c.fill));
      EXPECT_EQ(page.surface.DirtyRect(), c.dirty);
      EXPECT_EQ(page.style.cursor_x, 26);
    }
  }
}

TEST(DrawChar, ScrollsAtTheLastLineAndClearsTheStrip) {
  for (int answer : {0, 1}) {
    SCOPED_TRACE(answer);
    MarkingFont font;
    Page page(60, 60, &font);
    page.style.text_area = {0, 0, 40, 32};
    page.style.text_color = 0x11;
    page.Draw({'A', 10});
    page.style.text_color = 0x22;
    page.Draw({'B', 10});
    SetPixel(page.surface, 20, 20, 0x12345678);  // inside the bottom strip
    SetPixel(page.surface, 50, 20, 0x12345678);  // beside the area
    page.surface.SetDirtyRect({});
    page.Listen([answer](int event) { return event == kTextEventScroll ? answer : 0; });
    page.style.text_color = 0x33;
    page.Draw({'C'});
    using Events = std::vector<std::pair<int, uint32_t>>;
    EXPECT_EQ(page.events, (Events{{0, 'C'}, {4, 0}, {1, 'C'}}));
    // Answer 0: the area moved up a line, B's mark to the top; answer 1: the
    // callback scrolled, so A's mark is still there.
    EXPECT_EQ(Pixel(page.surface, 0, 0), answer == 0 ? 0x00220000u : 0x00110000u);
    EXPECT_EQ(Pixel(page.surface, 20, 20), kClear);
    EXPECT_EQ(Pixel(page.surface, 0, 16), 0x00330000u);  // C on the last line
    EXPECT_EQ(Pixel(page.surface, 50, 20), 0x12345678u);
    EXPECT_EQ(page.surface.DirtyRect(), (base::Rect{0, 0, 40, 32}));
    EXPECT_EQ(page.style.cursor_y, 16);
  }
}

TEST(DrawChar, TheClearedStripStartsNoHigherThanTheAreaTop) {
  MarkingFont font;
  Page page(40, 40, &font);
  page.style.text_area = {0, 10, 40, 26};  // 16 high, lines of 24
  page.style.line_height = 24;
  page.style.cursor_y = 24;
  SetPixel(page.surface, 5, 5, 0x12345678);
  SetPixel(page.surface, 5, 12, 0x12345678);
  page.Draw({'A'});
  EXPECT_EQ(Pixel(page.surface, 5, 5), 0x12345678u);
  EXPECT_EQ(Pixel(page.surface, 5, 12), kClear);
}

TEST(DrawChar, Events) {
  using Events = std::vector<std::pair<int, uint32_t>>;
  // Event 0 answered with 1: handled, nothing drawn, the cursor stays.
  MarkingFont font;
  Page page(100, 100, &font);
  page.Listen([](int event) { return event == kTextEventBefore ? 1 : 0; });
  page.Draw({'A', kA, 10});
  EXPECT_EQ(page.events, (Events{{0, 'A'}, {0, kA}, {0, 10}}));
  EXPECT_TRUE(font.marks.empty());
  EXPECT_EQ(page.style.cursor_x, 0);
  EXPECT_EQ(page.style.cursor_y, 0);

  // DrawString raises event 5 after each character only when asked to.
  for (int flag : {0, 1}) {
    Page strings(100, 100, &font);
    strings.Listen();
    strings.style.event_flag = flag;
    EXPECT_EQ(DrawString(&strings.surface, &strings.style, "Aあ"), 1);
    Events expected{{0, 'A'}, {1, 'A'}, {0, kA}, {1, kA}};
    if (flag) expected = {{0, 'A'}, {1, 'A'}, {5, 0}, {0, kA}, {1, kA}, {5, 0}};
    EXPECT_EQ(strings.events, expected);
  }
}

TEST(DrawString, WalksCharactersAndStopsAtALeadByteBeforeTheEnd) {
  struct Case {
    const char* text;
    std::vector<uint32_t> codes;
  };
  const Case cases[] = {
      {"A\x82", {'A'}},
      {"\x82\xA0"
       "B",
       {0x82A0, 'B'}},
      {"\x95\x5C"
       "\\",
       {0x955C, '\\'}},  // a 0x5C trail byte stays in its pair
      {"", {}},
  };
  for (const Case& c : cases) {
    MarkingFont font;
    Page page(200, 50, &font);
    DrawString(&page.surface, &page.style, c.text);
    EXPECT_EQ(font.codes, c.codes) << c.text;
  }
}

TEST(DrawChar, NoPixelsNoContext) {
  MarkingFont font;
  Surface32 empty;
  TextStyle style;
  style.default_font = &font;
  EXPECT_EQ(empty.DrawChar(&style, 'A'), 0);
  EXPECT_EQ(style.cursor_x, 0);
}

// The greyscale glyph of the selected font, placed in its cell.
TEST(DrawGlyphAntialiased, CentresInTheCellExceptTheFourMarks) {
  struct Case {
    uint32_t code;
    uint32_t width, height;  // black box
    uint8_t level;
    int x, y;        // expected top-left pixel of the box
    uint32_t pixel;  // what it becomes over transparent black
  };
  const uint32_t white = 0xFFFFFF;
  const Case cases[] = {
      {kA, 4, 2, 64, 10 + 6, 20 + 4, 0x00FFFFFF},   // (16 - 4) / 2; ascent 14 - origin 10
      {'a', 4, 2, 64, 10 + 2, 20 + 4, 0x00FFFFFF},  // a single-byte cell is 8 wide
      {0x8141, 4, 2, 64, 10, 24, 0x00FFFFFF},      {0x8142, 4, 2, 64, 10, 24, 0x00FFFFFF},
      {0x814A, 4, 2, 64, 10, 24, 0x00FFFFFF},      {0x814B, 4, 2, 64, 10, 24, 0x00FFFFFF},
      {0x8143, 4, 2, 64, 16, 24, 0x00FFFFFF},   // "，" is centred
      {kA, 20, 2, 64, 10 - 2, 24, 0x00FFFFFF},  // wider than the cell
      {kA, 19, 2, 64, 10 - 2, 24, 0x00FFFFFF},  // (16 - 19) / 2 rounds down
      {kA, 4, 2, 57, 16, 24, 0x00FFFFFF},       // 4 x 57 + 28 = 256: full colour
      {kA, 4, 2, 1, 16, 24, 0xDF202020},        // weight 32: T = 255 - 32
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.code << std::dec << " box " << c.width);
    MarkingFont font;
    font.gray_width = c.width;
    font.gray_height = c.height;
    font.gray_level = c.level;
    Page page(64, 64, &font);
    DeviceContext* dc = page.surface.GetDC();
    dc->SelectFont(&font);
    DrawGlyphAntialiased(&page.surface, &page.style, 10, 20, c.code, white);
    page.surface.ReleaseDC();
    EXPECT_EQ(Pixel(page.surface, c.x, c.y), c.pixel);
    EXPECT_EQ(Pixel(page.surface, c.x - 1, c.y), kClear);
    EXPECT_EQ(Pixel(page.surface, c.x, c.y - 1), kClear);
    EXPECT_EQ(Pixel(page.surface, c.x + c.width - 1, c.y + c.height - 1), c.pixel);
    EXPECT_EQ(Pixel(page.surface, c.x + c.width, c.y), kClear);
    const base::Rect box{c.x, c.y, static_cast<int32_t>(c.x + c.width),
                         static_cast<int32_t>(c.y + c.height)};
    EXPECT_EQ(page.surface.DirtyRect(), box);
  }
}

TEST(DrawGlyphAntialiased, GlyphsLargerThanTheScratchAreNotDrawn) {
  MarkingFont font;
  Page page(100, 100, &font);
  DeviceContext* dc = page.surface.GetDC();
  dc->SelectFont(&font);
  for (uint32_t height : {65u, 0u}) {  // 64 x 65 needs 4160 bytes; a height of 0 none
    font.gray_width = 64;
    font.gray_height = height;
    DrawGlyphAntialiased(&page.surface, &page.style, 0, 0, kA, 0xFFFFFF);
  }
  page.surface.ReleaseDC();
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) ASSERT_EQ(Pixel(page.surface, x, y), kClear);
  }
  EXPECT_EQ(page.surface.DirtyRect(), base::Rect{});
}

// Records what glyph drawing asks of the oversampling font.
class RecordingGlyphFont : public GlyphFont {
 public:
  struct Call {
    bool through_state;
    int32_t x, y;
    uint32_t code, color;
    int mode;
  };
  void DrawChar(FontDrawState*, int32_t x, int32_t y, uint32_t code, uint32_t color,
                base::Rect* out) override {
    calls.push_back({true, x, y, code, color, -1});
    *out = {x, y, x + 2, y + 2};
  }
  void PutChar(DibImage*, int32_t x, int32_t y, uint32_t code, uint32_t color, int mode,
               base::Rect* out) override {
    calls.push_back({false, x, y, code, color, mode});
    *out = {x, y, x + 2, y + 2};
  }
  std::vector<Call> calls;
};

TEST(DrawGlyphAntialiased, GoesThroughTheOversamplingFont) {
  for (bool open : {false, true}) {
    MarkingFont font;
    Page page(100, 100, &font);
    RecordingGlyphFont glyphs;
    FontDrawState state;
    page.style.gdi_font = &glyphs;
    page.style.draw_state = open ? &state : nullptr;
    page.style.flags = kTextAntialiased | kTextBold | kTextShadow | kTextOutline;
    page.style.cursor_x = 10;
    page.style.cursor_y = 10;
    page.style.text_color = 3;
    page.Draw({kA});
    // 12 shadow, 11 outline and 2 fill positions, the fill last.
    ASSERT_EQ(glyphs.calls.size(), 25u);
    for (const auto& call : glyphs.calls) {
      EXPECT_EQ(call.through_state, open);
      EXPECT_EQ(call.mode, open ? -1 : 1);
      EXPECT_EQ(call.code, kA);
    }
    EXPECT_EQ(glyphs.calls[23].color, 3u);
    EXPECT_EQ(glyphs.calls[24].x, 11);
    EXPECT_TRUE(font.marks.empty());
    EXPECT_EQ(page.surface.DirtyRect(), (base::Rect{9, 9, 29, 28}));
  }
}

TEST(BlendOversampledGlyph32, Numbers) {
  struct Case {
    int mode;
    uint32_t before;  // T, red, green, blue
    int samples;      // of the 16, each 15
    uint32_t after;
  };
  const uint32_t color = 0x00336699;  // 0x00BBGGRR: red 0x99, green 0x66, blue 0x33
  const Case cases[] = {
      {0, 0xFF102030, 1, 0xF0996633},   // transparent: the pure colour, T 240
      {0, 0xFF102030, 0, 0xFF102030},   // no coverage: untouched
      {1, 0x00000000, 16, 0x00906030},  // 240 / 255 of the colour over opaque black
      {0, 0x00000000, 8, 0x00483018},   // opaque: weight min(255, 0 + 120)
      {0, 0x64000000, 8, 0x3584582C},   // weight min(255, 100 + 120) = 220, opacity 202
      {1, 0xFF000000, 1, 0xF0090603},   // plain coverage also on transparent pixels
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " samples " << c.samples);
    // A bottom-up 2 x 2 target and 8 x 8 samples, so both strides are negative.
    Surface32 target;
    target.Create(2, 2);
    DibImage glyph(8);
    glyph.Create(8, 8);
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < 2; ++x) SetPixel(target, x, y, c.before);
    }
    // Pixel (1, 1) gets the samples; the others stay at 0 coverage.
    for (int i = 0; i < c.samples; ++i) *glyph.PixelAt(4 + i % 4, 4 + i / 4) = 15;
    BlendOversampledGlyph32(target.PixelAt(0, 0), target.Stride(), glyph.PixelAt(0, 0),
                            glyph.Stride(), 2, 2, color, c.mode);
    EXPECT_EQ(Pixel(target, 1, 1), c.after);
    EXPECT_EQ(Pixel(target, 0, 0), c.before);
    EXPECT_EQ(Pixel(target, 1, 0), c.before);
    EXPECT_EQ(Pixel(target, 0, 1), c.before);
  }
}

// The oversampling font sums each character once and blends the sums; that
// must give exactly what the 4 x 4 blend gives.
TEST(BlendOversampledGlyph32, SummingFirstGivesTheSamePixels) {
  constexpr int kW = 6, kH = 5;
  DibImage glyph(8);
  glyph.Create(kW * 4, kH * 4);
  for (int y = 0; y < kH * 4; ++y) {
    for (int x = 0; x < kW * 4; ++x) *glyph.PixelAt(x, y) = (x * 7 + y * 3) % 5 < 2 ? 15 : 0;
  }
  std::vector<uint8_t> sums(kW * kH);
  SumOversampledGlyph(glyph.PixelAt(0, 0), glyph.Stride(), kW, kH, sums.data(), kW);
  for (int mode : {0, 1}) {
    Surface32 a, b;
    a.Create(kW, kH);
    b.Create(kW, kH);
    for (int i = 0; i < kW * kH; ++i) {
      const uint32_t v = 0x01000000u * static_cast<uint32_t>(i * 37 % 256) + 0x00123456u * i;
      SetPixel(a, i % kW, i / kW, v);
      SetPixel(b, i % kW, i / kW, v);
    }
    BlendOversampledGlyph32(a.PixelAt(0, 0), a.Stride(), glyph.PixelAt(0, 0), glyph.Stride(), kW,
                            kH, 0x00C08040, mode);
    BlendCoverage32(b.PixelAt(0, 0), b.Stride(), sums.data(), kW, kW, kH, 0x00C08040, mode);
    for (int i = 0; i < kW * kH; ++i) {
      ASSERT_EQ(Pixel(a, i % kW, i / kW), Pixel(b, i % kW, i / kW)) << i << " mode " << mode;
    }
  }
}

// Every width (four pixels at a time and the rest one by one) against the
// formula written out per pixel, over random pixels and coverage.
TEST(BlendCoverage32, EqualsTheFormulaOnEveryWidth) {
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
  for (int mode : {0, 1}) {
    for (int w = 1; w <= 11; ++w) {
      constexpr int kH = 3;
      Surface32 target;
      target.Create(w, kH);
      std::vector<uint8_t> coverage(static_cast<size_t>(w) * kH);
      std::vector<uint32_t> before(coverage.size());
      for (size_t i = 0; i < coverage.size(); ++i) {
        const uint32_t r = next();
        coverage[i] = r % 3 == 0 ? 0 : (r % 5 == 0 ? 255 : static_cast<uint8_t>(next()));
        before[i] = next() | (next() & 0xFF) << 24;
        SetPixel(target, static_cast<int>(i) % w, static_cast<int>(i) / w, before[i]);
      }
      const uint32_t color = next() & 0xFFFFFF;  // 0x00BBGGRR
      BlendCoverage32(target.PixelAt(0, 0), target.Stride(), coverage.data(), w, w, kH, color,
                      mode);
      for (size_t i = 0; i < coverage.size(); ++i) {
        const uint32_t c = coverage[i], old = before[i], t = old >> 24;
        uint32_t want = old;
        if (c) {
          const uint32_t k = mode ? c : std::min<uint32_t>(255, t + c);
          const uint32_t rgb[3] = {color & 0xFF, color >> 8 & 0xFF, color >> 16 & 0xFF};
          want = (255 - ((255 - c) * (255 - t) + 255 * c) / 255) << 24;
          for (int ch = 0; ch < 3; ++ch) {  // red, green, blue from the top byte down
            const uint32_t o = old >> (16 - 8 * ch) & 0xFF;
            want |= ((o * (255 - k) + rgb[ch] * k) / 255) << (16 - 8 * ch);
          }
        }
        ASSERT_EQ(Pixel(target, static_cast<int>(i) % w, static_cast<int>(i) / w), want)
            << "mode " << mode << " width " << w << " pixel " << i;
      }
    }
  }
}

// Any sample values: each block's 16 samples summed and cut to 255, four
// blocks at a time and the rest one by one.
TEST(SumOversampledGlyph, SumsAndCutsOnEveryWidth) {
  uint32_t seed = 99;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
  for (int w = 1; w <= 9; ++w) {
    constexpr int kH = 2;
    std::vector<uint8_t> samples(static_cast<size_t>(w) * 4 * kH * 4);
    for (uint8_t& v : samples) v = next() % 4 == 0 ? static_cast<uint8_t>(next()) : next() % 16;
    std::vector<uint8_t> sums(static_cast<size_t>(w) * kH);
    SumOversampledGlyph(samples.data(), w * 4, w, kH, sums.data(), w);
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < w; ++x) {
        uint32_t want = 0;
        for (int i = 0; i < 16; ++i)
          want += samples[static_cast<size_t>((y * 4 + i / 4) * w * 4 + x * 4 + i % 4)];
        ASSERT_EQ(sums[static_cast<size_t>(y * w + x)], std::min<uint32_t>(want, 255))
            << "width " << w << " at " << x << ", " << y;
      }
    }
  }
}

std::unique_ptr<platform::Font> Gothic(int height, int quality) {
  platform::LogFont d;
  d.height = height;
  d.quality = static_cast<uint8_t>(quality);
  d.SetFaceName("ＭＳ ゴシック");
  return CreateFontIndirect(d);
}

TEST(DrawChar, RealTextOnATransparentPageIsOpaqueWhereverItInks) {
  for (int quality : {0, 2}) {
    std::unique_ptr<platform::Font> font = Gothic(24, quality);
    Page page(200, 40, font.get());
    page.style.flags = kTextBold | kTextShadow | kTextOutline;
    page.style.cell_width = 24;
    page.style.line_height = 24;
    page.style.outline_color = 0x0000FF;
    DrawString(&page.surface, &page.style, "漢字とカナ、A");
    int touched = 0;
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 200; ++x) {
        const uint32_t p = Pixel(page.surface, x, y);
        if (p == kClear) continue;
        ++touched;
        ASSERT_EQ(p >> 24, 0u) << x << "," << y << " quality " << quality;
      }
    }
    EXPECT_GT(touched, 1000);
  }
}

// Text areas and cursors anywhere: nothing is written outside the surface
// (the sanitizer build watches the pixel rows).
TEST(DrawChar, StaysInsideTheSurfaceWhereverTheAreaLies) {
  std::unique_ptr<platform::Font> font = Gothic(24, 2);
  const base::Rect areas[] = {{-30, -30, 10, 10},  {30, 30, 80, 80},
                              {-1000, 5, 1000, 6}, {5, -5000, 6, 5000},
                              {-5, -5, -1, -1},    {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}};
  for (uint32_t flags : {15u, 7u, 0x8007u}) {
    for (const base::Rect& area : areas) {
      Page page(40, 40, font.get());
      page.style.text_area = area;
      page.style.flags = flags;
      page.style.cell_width = 24;
      page.style.line_height = 24;
      for (int32_t cx : {-40, -12, 0, 20, 39}) {
        page.style.cursor_x = cx;
        page.style.cursor_y = cx;
        page.Draw({kA, 'W', 0x81A1});
      }
    }
  }
}

TEST(CreateFontIndirect, NamesTheFaceWhenItFails) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  vesqua::test::TempDir dir;
  const std::string config = vesqua::test::WriteFontConfig(dir, vesqua::test::kLatinFontDir);
  EXPECT_EXIT(
      {
        setenv("FONTCONFIG_FILE", config.c_str(), 1);
        try {
          Gothic(16, 0);
        } catch (const base::ExceptionHandle& e) {
          fprintf(stderr, "%s\n", e.Message);
          _exit(3);
        }
        _exit(0);
      },
      testing::ExitedWithCode(3), testing::HasSubstr("font \"ＭＳ ゴシック\""));
}

}  // namespace
}  // namespace vesqua::graphics

// The surface blit and fill: clipping, origin, dirty rectangle, shortcuts,
// the column split between the two forms, rules, levels and the fills.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/raster/blit_table.h"
#include "graphics/raster/cpu_flags.h"
#include "graphics/surface32.h"
#include "raster_reference.h"

namespace vesqua::graphics {
namespace {

using base::Rect;
using test::Flags;

// A pixel from SourceValue has 0 in bits 16 to 23 where the marker has 0x5A, so a copied pixel
// can't pass for an untouched one.
constexpr uint32_t kMarker = 0x5A5A5A5A;  // what the destination holds before

// Coordinates count from the top row whatever the surface's row order, because PixelAt finds the
// address.
uint32_t Get(const Surface& s, int32_t x, int32_t y) {
  uint32_t v;
  std::memcpy(&v, s.PixelAt(x, y), 4);
  return v;
}

// Writes straight to the pixels and leaves the dirty rectangle as it was. The tests rely on this:
// after Set, Paint or FillAll the rectangle still tells only what the surface's own calls drew.
void Set(Surface& s, int32_t x, int32_t y, uint32_t v) {
  std::memcpy(s.PixelAt(x, y), &v, 4);
}

// Source pixel values that tell their position (and carry varied T bytes).
uint32_t SourceValue(int32_t x, int32_t y) {
  // Pixel (3, 2) gives 0x1B000203: 3 * 7 + 2 * 3 = 27 on top, then y and x in their own bytes.
  // Coordinates below 256 therefore give distinct values, even where the top byte wraps.
  return uint32_t(x * 7 + y * 3) << 24 | uint32_t(y) << 8 | uint32_t(x);
}

// A plain function pointer is enough, since the lambdas passed here capture nothing.
void Paint(Surface& s, uint32_t (*value)(int32_t, int32_t)) {
  for (int32_t y = 0; y < s.Bounds().bottom; ++y) {
    for (int32_t x = 0; x < s.Bounds().right; ++x) Set(s, x, y, value(x, y));
  }
}

void FillAll(Surface& s, uint32_t v) {
  for (int32_t y = 0; y < s.Bounds().bottom; ++y) {
    for (int32_t x = 0; x < s.Bounds().right; ++x) Set(s, x, y, v);
  }
}

// Each test chooses its form; the switches go back to the probed state.
class Blit : public ::testing::Test {
 protected:
  void TearDown() override { GetCpuFlags().Reset(); }
  // Asking for the two-pixel form on a processor without it leaves the plain form on.
  static void UseMmx(bool on) { GetCpuFlags().use_mmx = on && GetCpuFlags().mmx_supported; }
  // The plain form is in the list on every processor, so a loop over the forms runs at least once.
  static std::vector<bool> Forms() {
    std::vector<bool> forms = {false};
    if (IsMmxSupported()) forms.push_back(true);
    return forms;
  }
};

// --- clipping ------------------------------------------------------------

struct ClipCase {
  const char* what;
  int32_t x, y;
  // The two flags tell a rectangle that is not given (a null pointer) from one that is given but
  // empty. No clip means the whole bounds, while an empty clip lets nothing through.
  bool has_source_rect;
  Rect source_rect;
  bool has_clip;
  Rect clip;
  int32_t origin_x, origin_y;
};

// Independent model of a plain copy: destination pixel (X, Y) shows source
// pixel (sx, sy) when the scene point (X - origin) lies in the clip (or the
// bounds without one), (sx, sy) lies in the source rectangle and inside the
// source, and (X, Y) lies inside the destination.
struct Model {
  int result = 0;
  Rect dirty;
  std::vector<uint32_t> pixels;
};

// Works pixel by pixel over the destination instead of intersecting rectangles, so it shares no
// clipping arithmetic with a blit that does. It uses 64 bits because the cases go up to INT32_MIN
// and INT32_MAX, where 32-bit sums would overflow.
Model Predict(const ClipCase& c, int32_t dw, int32_t dh, int32_t sw, int32_t sh) {
  Model m;
  m.pixels.assign(size_t(dw) * dh, kMarker);
  const Rect r = c.has_source_rect ? c.source_rect : Rect{0, 0, sw, sh};
  const int64_t rl = std::max<int64_t>(r.left, 0), rt = std::max<int64_t>(r.top, 0);
  const int64_t rr = std::min<int64_t>(r.right, sw), rb = std::min<int64_t>(r.bottom, sh);
  // Only a rectangle that misses the source gives 0. A blit that is clipped away entirely still
  // gives 1, with an empty dirty rectangle.
  if (rr <= rl || rb <= rt) return m;  // misses the source: 0
  m.result = 1;
  const Rect area = c.has_clip ? c.clip : Rect{0, 0, dw, dh};
  int64_t l = INT64_MAX, t = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
  for (int32_t yy = 0; yy < dh; ++yy) {
    for (int32_t xx = 0; xx < dw; ++xx) {
      // The origin is taken off before the clip test, so the clip is in scene coordinates. With
      // origin (35, 26) and no clip, pixel (35, 26) is scene point (0, 0), and only 5 columns and
      // 4 rows of the source are seen.
      const int64_t px = int64_t{xx} - c.origin_x, py = int64_t{yy} - c.origin_y;
      if (px < area.left || px >= area.right || py < area.top || py >= area.bottom) continue;
      // Counts from the rectangle's uncut left and top, so the part missing from the source leaves
      // a gap instead of moving the picture. A rectangle starting at -4 and blitted to x = 6 puts
      // source column 0 at 10.
      const int64_t sx = r.left + (px - c.x), sy = r.top + (py - c.y);
      if (sx < rl || sx >= rr || sy < rt || sy >= rb) continue;
      m.pixels[size_t(yy) * dw + xx] = SourceValue(int32_t(sx), int32_t(sy));
      l = std::min(l, px), t = std::min(t, py), right = std::max(right, px + 1),
      bottom = std::max(bottom, py + 1);
    }
  }
  // If no pixel was drawn, l is still INT64_MAX and the test fails, which leaves the dirty
  // rectangle empty. The extent is in scene coordinates, so a clip and an origin together can put
  // it outside the bounds; hence the cut.
  if (l < right) {  // the dirty rectangle, cut to the bounds
    const Rect d{int32_t(std::max<int64_t>(l, 0)), int32_t(std::max<int64_t>(t, 0)),
                 int32_t(std::min<int64_t>(right, dw)), int32_t(std::min<int64_t>(bottom, dh))};
    if (d.left < d.right && d.top < d.bottom) m.dirty = d;
  }
  return m;
}

TEST_F(Blit, ClippingTable) {
  // The numbers rest on a 40 x 30 destination and a 16 x 12 source. A blit at (33, 25), for
  // example, keeps 7 columns and 5 rows. Changing either size changes what the names of the cases
  // say.
  const ClipCase cases[] = {
      {"whole source inside", 3, 4, false, {}, false, {}, 0, 0},
      {"part of the source inside", 10, 2, true, {2, 3, 9, 8}, false, {}, 0, 0},
      {"across the right and bottom edges", 33, 25, false, {}, false, {}, 0, 0},
      {"across the left and top edges", -5, -7, false, {}, false, {}, 0, 0},
      {"wholly outside the destination", 50, 3, false, {}, false, {}, 0, 0},
      {"far outside the destination", INT32_MAX - 3, INT32_MIN + 2, false, {}, false, {}, 0, 0},
      {"source rectangle across the source's left edge",
       6,
       6,
       true,
       {-4, 2, 5, 9},
       false,
       {},
       0,
       0},
      {"source rectangle across the source's far edges",
       0,
       0,
       true,
       {10, 8, 40, 30},
       false,
       {},
       0,
       0},
      {"source rectangle beyond the source", 0, 0, true, {16, 0, 30, 5}, false, {}, 0, 0},
      {"source rectangle far beyond", 0, 0, true, {INT32_MIN, INT32_MIN, -1, 5}, false, {}, 0, 0},
      {"empty source rectangle", 0, 0, true, {5, 5, 5, 9}, false, {}, 0, 0},
      {"inverted source rectangle", 0, 0, true, {9, 9, 2, 2}, false, {}, 0, 0},
      {"clip inside", 2, 2, false, {}, true, {5, 4, 12, 9}, 0, 0},
      {"clip missing the blit", 2, 2, false, {}, true, {25, 20, 30, 28}, 0, 0},
      {"clip larger than the destination", -3, 20, false, {}, true, {-100, -100, 100, 100}, 0, 0},
      {"empty clip", 2, 2, false, {}, true, {6, 6, 6, 6}, 0, 0},
      {"origin moves the tile", 10, 10, false, {}, true, {8, 8, 24, 16}, -8, -8},
      {"origin pushes the blit out", 0, 0, false, {}, false, {}, 35, 26},
      {"origin with a clip beyond the surface", 0, 0, false, {}, true, {0, 0, 40, 30}, 30, -20},
      {"huge origin", 0, 0, false, {}, true, {0, 0, 40, 30}, INT32_MIN, INT32_MAX},
  };
  for (bool mmx : Forms()) {
    UseMmx(mmx);
    for (const ClipCase& c : cases) {
      // New surfaces for each case, since the dirty rectangle and the origin would otherwise carry
      // over.
      Surface32 dest, source;
      ASSERT_EQ(dest.Create(40, 30), 1);
      ASSERT_EQ(source.Create(16, 12), 1);
      FillAll(dest, kMarker);
      Paint(source, SourceValue);
      dest.SetOrigin(c.origin_x, c.origin_y);
      const Model want = Predict(c, 40, 30, 16, 12);
      const int got = dest.Blt(c.x, c.y, &source, c.has_source_rect ? &c.source_rect : nullptr,
                               c.has_clip ? &c.clip : nullptr, nullptr);
      const std::string what = std::string(c.what) + (mmx ? " (mmx)" : " (plain)");
      EXPECT_EQ(got, want.result) << what;
      EXPECT_EQ(dest.DirtyRect(), want.dirty) << what;
      for (int32_t y = 0; y < 30; ++y) {
        for (int32_t x = 0; x < 40; ++x) {
          ASSERT_EQ(Get(dest, x, y), want.pixels[size_t(y) * 40 + x])
              << what << " at (" << x << ", " << y << ")";
        }
      }
    }
  }
}

// The result tells whether there was a source to read, not whether anything was drawn: no source
// or one without pixels gives 0, a destination without pixels gives 1.
TEST_F(Blit, NoSourceOrNoPixels) {
  Surface32 dest, empty;
  ASSERT_EQ(dest.Create(4, 4), 1);
  EXPECT_EQ(dest.Blt(0, 0, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(dest.Blt(0, 0, &empty, nullptr, nullptr, nullptr), 0);
  Surface32 unmade;  // a destination without pixels draws nothing
  EXPECT_EQ(unmade.Blt(0, 0, &dest, nullptr, nullptr, nullptr), 1);
  const Rect clip{0, 0, 4, 4};
  EXPECT_EQ(unmade.Blt(0, 0, &dest, nullptr, &clip, nullptr), 1);
  EXPECT_EQ(unmade.DirtyRect(), Rect{});
}

// The dirty rectangle grows by D in the surface's own coordinates (before
// the origin), cut to the bounds.
TEST_F(Blit, DirtyRectangleGrowsByWhatWasDrawn) {
  Surface32 dest, source;
  ASSERT_EQ(dest.Create(40, 30), 1);
  ASSERT_EQ(source.Create(8, 8), 1);
  EXPECT_EQ(dest.Blt(2, 3, &source, nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(dest.DirtyRect(), (Rect{2, 3, 10, 11}));
  EXPECT_EQ(dest.Blt(30, 20, &source, nullptr, nullptr, nullptr), 1);
  // The union of {2, 3, 10, 11} and {30, 20, 38, 28}, so it also takes in the untouched space
  // between the two.
  EXPECT_EQ(dest.DirtyRect(), (Rect{2, 3, 38, 28}));
  // Setting an empty rectangle starts the count afresh; otherwise the next result would be joined
  // to the old one.
  dest.SetDirtyRect({});
  dest.SetOrigin(-16, -8);  // a tile at (16, 8) in scene coordinates
  const Rect tile{16, 8, 32, 16};
  EXPECT_EQ(dest.Blt(20, 10, &source, nullptr, &tile, nullptr), 1);
  // The 8 x 8 source at (20, 10) would reach down to 18, and the tile ends at 16. In the surface's
  // memory the pixels start at (4, 2), but the rectangle stays in scene coordinates.
  EXPECT_EQ(dest.DirtyRect(), (Rect{20, 10, 28, 16}));
}

TEST_F(Blit, PlainCopyKeepsEveryByte) {
  for (bool mmx : Forms()) {
    UseMmx(mmx);
    Surface32 dest, source;
    // The odd width makes the two-pixel mode use both forms: columns 0 to 7 in pairs, column 8 by
    // the plain form.
    ASSERT_EQ(dest.Create(9, 5), 1);
    ASSERT_EQ(source.Create(9, 5), 1);
    Paint(source, SourceValue);
    EXPECT_EQ(dest.Blt(0, 0, &source, nullptr, nullptr, nullptr), 1);
    for (int32_t y = 0; y < 5; ++y) {
      for (int32_t x = 0; x < 9; ++x) ASSERT_EQ(Get(dest, x, y), SourceValue(x, y)) << mmx;
    }
  }
}

TEST_F(Blit, BltAtPlacesTheHotSpot) {
  Surface32 dest, source;
  ASSERT_EQ(dest.Create(200, 100), 1);
  ASSERT_EQ(source.Create(40, 40), 1);
  Paint(source, SourceValue);
  SourceArea area;
  area.hot_x = 10;
  area.hot_y = 20;
  area.rect = {0, 0, 32, 32};
  EXPECT_EQ(dest.BltAt(100, 50, &source, &area, nullptr, nullptr), 1);
  // The hot spot lands on the given point, so the picture starts at 100 - 10 = 90 and 50 - 20 = 30
  // and runs 32 pixels each way.
  EXPECT_EQ(dest.DirtyRect(), (Rect{90, 30, 122, 62}));
  EXPECT_EQ(Get(dest, 90, 30), SourceValue(0, 0));
  EXPECT_EQ(Get(dest, 121, 61), SourceValue(31, 31));
}

// --- parameters and shortcuts ----------------------------------------------

struct Pair {
  // Two surfaces of one size, each in a single colour, so one pixel read back can speak for the
  // others drawn by the same form. The constructor leaves the dirty rectangle empty; after Run it
  // shows whether the blit drew.
  Surface32 dest, source;
  Pair(int32_t w, int32_t h, uint32_t d, uint32_t s) {
    dest.Create(w, h);
    source.Create(w, h);
    FillAll(dest, d);
    FillAll(source, s);
  }
  int Run(const BlitParams* p) { return dest.Blt(0, 0, &source, nullptr, nullptr, p); }
};

// The rule is only pointed to, so the caller's surface must outlive the blit.
BlitParams Params(uint32_t flags, int32_t level = 0, Surface* rule = nullptr) {
  BlitParams p;
  p.flags = flags;
  p.level = level;
  p.rule = rule;
  return p;
}

TEST_F(Blit, BlendShortcuts) {
  for (bool mmx : Forms()) {
    UseMmx(mmx);
    {  // level 0: nothing at all, not even T
      Pair pair(6, 2, 0x11223344, 0x80FFFFFF);
      const BlitParams p = Params(kBlitBlend, 0);
      EXPECT_EQ(pair.Run(&p), 1);
      EXPECT_EQ(Get(pair.dest, 3, 1), 0x11223344u);
      EXPECT_EQ(pair.dest.DirtyRect(), Rect{});
    }
    {  // keep BLEND literal: the operation runs and row 0 writes Ts
      Pair pair(6, 2, 0x11223344, 0x80FFFFFF);
      const BlitParams p = Params(Flags(kBlitBlend, 0, kBlitKeepBlend), 0);
      EXPECT_EQ(pair.Run(&p), 1);
      // At level 0 the colour stays the destination's 223344 and only the top byte changes, to the
      // source's 0x80. That byte shows that the operation ran.
      EXPECT_EQ(Get(pair.dest, 3, 1), 0x80223344u);
      EXPECT_EQ(pair.dest.DirtyRect(), (Rect{0, 0, 6, 2}));
    }
    // Level 256 draws what the copy draws (with SA the source-alpha copy,
    // whose weights differ from BLEND's in the two-pixel form).
    for (uint32_t sa : {0u, Flags(0, 0, kBlitSourceAlpha)}) {
      // The same blit three ways: BLEND with its shortcut, the copy, and BLEND held to its own
      // formula.
      Pair blend(7, 3, 0x00204060, 0x7FFFFFFF), copy(7, 3, 0x00204060, 0x7FFFFFFF),
          literal(7, 3, 0x00204060, 0x7FFFFFFF);
      const BlitParams b = Params(kBlitBlend | sa, 256), c = Params(kBlitCopy | sa),
                       l = Params(Flags(kBlitBlend, 0, kBlitKeepBlend) | sa, 256);
      EXPECT_EQ(blend.Run(&b), 1);
      EXPECT_EQ(copy.Run(&c), 1);
      EXPECT_EQ(literal.Run(&l), 1);
      EXPECT_EQ(Get(blend.dest, 0, 0), Get(copy.dest, 0, 0)) << mmx << sa;
      // Only here must the literal BLEND differ from the copy. This proves that the shortcut
      // really went to the copy; in the other combinations equal pixels would prove nothing.
      if (mmx && sa) {
        EXPECT_NE(Get(literal.dest, 0, 0), Get(copy.dest, 0, 0));
      }
    }
    {  // other rows of BLEND have no shortcut
      Pair pair(2, 1, 0x11223344, 0x80FFFFFF);
      const BlitParams p = Params(Flags(kBlitBlend, kAlphaKeep), 0);
      EXPECT_EQ(pair.Run(&p), 1);
      // Although level 0 adds no source colour, the dirty rectangle covers the whole area, which
      // tells a blend that ran from one that was skipped.
      EXPECT_EQ(pair.dest.DirtyRect(), (Rect{0, 0, 2, 1}));
    }
  }
}

TEST_F(Blit, OperationsWithoutAFormDrawNothing) {
  for (bool mmx : Forms()) {
    UseMmx(mmx);
    // The low four bits pick the operation and the bits above them the row, so 0x27 is operation 7
    // in row 2. 0x40 has a valid operation but a row past the last one, 3.
    for (uint32_t flags : {7u, 8u, 9u, 12u, 13u, 14u, 15u, 0x27u, 0x3Fu, 0x40u, 0x80u, 0xC2u,
                           0xFFu}) {  // past the table too
      Pair pair(5, 3, 0x11223344, 0x00ABCDEF);
      const BlitParams p = Params(flags, 128);
      // An operation without a form gives 0 and must be refused before the dirty rectangle grows.
      EXPECT_EQ(pair.Run(&p), 0) << flags;
      EXPECT_EQ(Get(pair.dest, 2, 1), 0x11223344u) << flags;
      EXPECT_EQ(pair.dest.DirtyRect(), Rect{}) << flags;
    }
  }
}

TEST_F(Blit, CallersRecordIsNeverChanged) {
  Surface32 rule;
  ASSERT_EQ(rule.Create(4, 4), 1);
  Pair pair(4, 4, 0, 0x00FFFFFF);
  // Level 9999 is out of range, so the blit has a value to correct and must do so on a copy of its
  // own. The comparison of the whole record afterwards covers every field.
  BlitParams p = Params(Flags(kBlitRuleHard, 0, kBlitRuleInvert | kBlitChannelMask), 9999, &rule);
  p.channel_mask = 0x00123456;
  p.color_key = 7;
  const BlitParams before = p;
  EXPECT_EQ(pair.Run(&p), 1);
  EXPECT_EQ(std::memcmp(&p, &before, sizeof p), 0);
}

// Bit 17 is removed for every operation but the hard-edged rule.
TEST_F(Blit, RuleInversionBitOnlyForTheHardRule) {
  // The two pairs differ in nothing but the bit, so an effect of it on BLEND would show as
  // different pixels. No rule is passed, as BLEND reads none.
  Pair with(3, 1, 0x00102030, 0x00FFFFFF), without(3, 1, 0x00102030, 0x00FFFFFF);
  const BlitParams a = Params(Flags(kBlitBlend, 0, kBlitRuleInvert), 100),
                   b = Params(kBlitBlend, 100);
  EXPECT_EQ(with.Run(&a), 1);
  EXPECT_EQ(without.Run(&b), 1);
  EXPECT_EQ(Get(with.dest, 1, 0), Get(without.dest, 1, 0));
}

// A blit 5 pixels wide in the two-pixel mode: columns 0 to 3 by the
// two-pixel form, column 4 by the plain form. BLEND 128 of 255 over 255
// tells them apart (255 against 254).
TEST_F(Blit, ColumnSplitBetweenTheForms) {
  if (!IsMmxSupported()) GTEST_SKIP() << "no two-pixel forms";
  const BlitParams p = Params(kBlitBlend, 128);
  for (int32_t width : {1, 2, 5, 6}) {
    for (bool mmx : {true, false}) {
      UseMmx(mmx);
      Pair pair(width, 3, 0x00FFFFFF, 0x00FFFFFF);
      EXPECT_EQ(pair.Run(&p), 1);
      for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < width; ++x) {
          // Rounds the width down to an even number: 5 gives 4, and 1 gives 0, so a single column
          // is drawn by the plain form even in the two-pixel mode.
          const bool two_pixel = mmx && x < (width & ~1);
          ASSERT_EQ(Get(pair.dest, x, y), two_pixel ? 0x00FFFFFFu : 0x00FEFEFEu)
              << "width " << width << (mmx ? " mmx" : " plain") << " column " << x;
        }
      }
    }
  }
}

TEST_F(Blit, PlainSwitchMakesEveryBlitPlain) {
  if (!IsMmxSupported()) GTEST_SKIP() << "no two-pixel forms";
  // The blend of ColumnSplitBetweenTheForms serves as the sign of the form used: FE in the colour
  // bytes means plain, FF means two-pixel. The second call must bring the two-pixel form back.
  StartBlitForms(true);  // -M
  Pair pair(8, 2, 0x00FFFFFF, 0x00FFFFFF);
  const BlitParams p = Params(kBlitBlend, 128);
  pair.Run(&p);
  EXPECT_EQ(Get(pair.dest, 0, 0), 0x00FEFEFEu);
  StartBlitForms(false);
  Pair again(8, 2, 0x00FFFFFF, 0x00FFFFFF);
  again.Run(&p);
  EXPECT_EQ(Get(again.dest, 0, 0), 0x00FFFFFFu);
}

// Levels outside the range draw as the nearest end of it, in both forms.
TEST_F(Blit, LevelsAreClamped) {
  // Each case draws at the odd level and at the level it should equal, then compares the two, so
  // no expected colour is needed. The upper end depends on the operation: 512 for OFFSET, 256 for
  // ADD, XOR and DESTALPHABLEND.
  struct {
    uint32_t flags;
    int32_t level, same_as;
  } cases[] = {{kBlitOffset, 5000, 512}, {kBlitOffset, -7, 0},  {kBlitAdd, 300, 256},
               {kBlitSub, -1, 0},        {kBlitXor, 1000, 256}, {kBlitDestAlphaBlend, 700, 256},
               {kBlitBlend, 513, 512},   {kBlitBlend, -20, 0},  {kBlitBlend, 0x10100, 256}};
  for (bool mmx : Forms()) {
    UseMmx(mmx);
    for (const auto& c : cases) {
      Pair a(6, 2, 0x40806020, 0x8040C0FF), b(6, 2, 0x40806020, 0x8040C0FF);
      const BlitParams pa = Params(c.flags, c.level), pb = Params(c.flags, c.same_as);
      EXPECT_EQ(a.Run(&pa), b.Run(&pb));
      EXPECT_EQ(Get(a.dest, 5, 1), Get(b.dest, 5, 1)) << c.flags << " at " << c.level;
      EXPECT_EQ(Get(a.dest, 0, 0), Get(b.dest, 0, 0)) << c.flags << " at " << c.level;
    }
  }
}

// --- rules -------------------------------------------------------------------

uint32_t RuleValue(int32_t x, int32_t y) {
  // Only the low byte acts as the rule's value; the set top byte must have no influence. Position
  // (4, 3) gives 4 * 16 + 3 * 5 = 79.
  return 0xFF000000u | uint32_t((x * 16 + y * 5) & 0xFF);
}

TEST_F(Blit, RuleOperationsNeedARule) {
  for (uint32_t op : {uint32_t{kBlitRule}, uint32_t{kBlitRuleHard}}) {
    Pair pair(4, 4, 0x11223344, 0x00FFFFFF);
    // At level 256 the hard-edged rule would draw every pixel, so an unchanged destination shows
    // that the blit was refused. A rule surface without pixels counts as no rule.
    const BlitParams p = Params(op, 256);
    EXPECT_EQ(pair.Run(&p), 0);
    Surface32 unmade;
    const BlitParams q = Params(op, 256, &unmade);
    EXPECT_EQ(pair.Run(&q), 0);
    EXPECT_EQ(Get(pair.dest, 1, 1), 0x11223344u);
    EXPECT_EQ(pair.dest.DirtyRect(), Rect{});
  }
}

// The rule is read at the source's coordinates; a rule smaller than the
// area read limits the drawing to what it covers.
TEST_F(Blit, RuleIsReadAtSourceCoordinatesAndLimitsTheArea) {
  for (bool mmx : Forms()) {
    UseMmx(mmx);
    Surface32 dest, source, rule;
    ASSERT_EQ(dest.Create(30, 20), 1);
    ASSERT_EQ(source.Create(16, 12), 1);
    ASSERT_EQ(rule.Create(9, 7), 1);
    FillAll(dest, 0x00000000);
    FillAll(source, 0x00FFFFFF);
    Paint(rule, RuleValue);
    // The area starts at source (4, 3) and the rule is 9 x 7, which leaves 5 columns and 4 rows
    // covered by both.
    const Rect from{4, 3, 16, 12};
    const BlitParams p = Params(kBlitRuleHard, 128, &rule);
    EXPECT_EQ(dest.Blt(10, 5, &source, &from, nullptr, &p), 1);
    // Source (4..8, 3..6) is covered by the rule: destination (10..14, 5..8).
    EXPECT_EQ(dest.DirtyRect(), (Rect{10, 5, 15, 9}));
    for (int32_t y = 0; y < 20; ++y) {
      for (int32_t x = 0; x < 30; ++x) {
        // Turns the destination pixel back into its source position, where the rule is looked up.
        // Destination (10, 5) reads rule (4, 3), value 79, and is drawn at level 128; destination
        // (14, 5) reads (8, 3), value 143, and is not.
        const int32_t sx = x - 10 + 4, sy = y - 5 + 3;
        const bool covered = x >= 10 && x < 15 && y >= 5 && y < 9;
        const bool drawn = covered && int32_t(RuleValue(sx, sy) & 0xFF) < 128;
        ASSERT_EQ(Get(dest, x, y), drawn ? 0x00FFFFFFu : 0u) << x << ", " << y;
      }
    }
    // A rule that covers none of the area read: nothing to draw.
    const Rect beyond{10, 8, 16, 12};
    dest.SetDirtyRect({});
    EXPECT_EQ(dest.Blt(0, 0, &source, &beyond, nullptr, &p), 1);
    EXPECT_EQ(dest.DirtyRect(), Rect{});
  }
}

// The hard-edged rule at the transition's levels: nothing at 0, everything
// at 256, and with the inversion bit the brighter rule values first.
TEST_F(Blit, HardRuleTransition) {
  Surface32 rule;
  ASSERT_EQ(rule.Create(16, 16), 1);
  // 16 x 16 pixels hold each value from 0 to 255 exactly once, which is why the number of pixels
  // drawn must equal the level.
  Paint(rule, [](int32_t x, int32_t y) { return uint32_t(y * 16 + x); });
  for (bool mmx : Forms()) {
    UseMmx(mmx);
    for (uint32_t invert : {0u, Flags(0, 0, kBlitRuleInvert)}) {
      for (int32_t level : {0, 1, 100, 255, 256}) {
        Pair pair(16, 16, 0x00000000, 0x00FFFFFF);
        const BlitParams p = Params(kBlitRuleHard | invert, level, &rule);
        EXPECT_EQ(pair.Run(&p), 1);
        int drawn = 0;
        for (int32_t y = 0; y < 16; ++y) {
          for (int32_t x = 0; x < 16; ++x) {
            // Inversion mirrors the value before the comparison. At level 100 the plain rule draws
            // the values 0 to 99, the inverted one 156 to 255.
            const int32_t r = y * 16 + x, value = invert ? 255 - r : r;
            const uint32_t want = value < level ? 0x00FFFFFFu : 0u;
            ASSERT_EQ(Get(pair.dest, x, y), want) << level << " " << invert << " " << x;
            drawn += want != 0;
          }
        }
        EXPECT_EQ(drawn, level);  // one pixel per rule value below the level
      }
    }
  }
}

// The hard-edged rule has no two-pixel form: with source alpha, where the
// two forms' copy weights differ, both modes draw the same pixels.
TEST_F(Blit, HardRuleWithSourceAlphaIsTheSameInBothModes) {
  if (!IsMmxSupported()) GTEST_SKIP() << "no two-pixel forms on this processor";
  Surface32 rule;
  ASSERT_EQ(rule.Create(17, 5), 1);
  Paint(rule, [](int32_t x, int32_t y) { return uint32_t(x * 15 + y * 3); });
  // One picture per mode, indexed by the loop's bool: 0 for plain, 1 for two-pixel.
  std::vector<uint32_t> drawn[2];
  for (bool mmx : {false, true}) {
    UseMmx(mmx);
    Surface32 dest, source;
    ASSERT_EQ(dest.Create(17, 5), 1);
    ASSERT_EQ(source.Create(17, 5), 1);
    Paint(dest, [](int32_t x, int32_t y) { return 0x00102030u + uint32_t(x * 9 + y); });
    Paint(source, [](int32_t x, int32_t y) {  // partly transparent edges: T 1..254
      // The range leaves out 0 and 255, the ends, so that each source pixel is a real mix and a
      // difference in weights can show.
      return uint32_t(1 + (x * 31 + y * 17) % 254) << 24 | 0x00F0E0D0u;
    });
    // The rule's values run from 0 to 252, so level 200 draws some pixels and leaves others.
    const BlitParams p = Params(Flags(kBlitRuleHard, 0, kBlitSourceAlpha), 200, &rule);
    ASSERT_EQ(dest.Blt(0, 0, &source, nullptr, nullptr, &p), 1);
    for (int32_t y = 0; y < 5; ++y) {
      for (int32_t x = 0; x < 17; ++x) drawn[mmx].push_back(Get(dest, x, y));
    }
  }
  EXPECT_EQ(drawn[0], drawn[1]);
}

TEST_F(Blit, SoftRuleThroughTheBlit) {
  Surface32 rule;
  ASSERT_EQ(rule.Create(4, 1), 1);
  // Column 0 holds the lowest rule value and the others the highest, one for each end of the
  // transition.
  for (int32_t x = 0; x < 4; ++x) Set(rule, x, 0, x == 0 ? 0 : 255);
  for (bool mmx : Forms()) {
    UseMmx(mmx);
    Pair pair(4, 1, 0x00102030, 0x00ABCDEF);
    const BlitParams p = Params(kBlitRule, 256, &rule);
    EXPECT_EQ(pair.Run(&p), 1);
    EXPECT_EQ(Get(pair.dest, 0, 0), 0x00102030u);  // rule 0 at 256: the destination
    EXPECT_EQ(Get(pair.dest, 3, 0), 0x00ABCDEFu);  // rule 255: the source
    // For levels far out of range only the result is checked, not the pixels.
    for (int32_t level : {-30000, 9999}) {         // clamped, safe
      const BlitParams q = Params(kBlitRule, level, &rule);
      EXPECT_EQ(pair.Run(&q), 1);
    }
  }
}

// --- fills -------------------------------------------------------------------

TEST_F(Blit, FillWholeSurface) {
  for (bool mmx : Forms()) {
    UseMmx(mmx);
    Surface32 s;
    ASSERT_EQ(s.Create(7, 3), 1);
    s.SetDirtyRect({1, 1, 2, 2});
    // The top byte of the colour is dropped and the pixel's top byte becomes 255 minus alpha:
    // 0xAB123456 with alpha 0 is stored as 0xFF123456, with alpha 255 it would be 0x00123456.
    s.Fill(nullptr, 0xAB123456, 0);
    // The small rectangle set above must grow to the whole surface.
    EXPECT_EQ(s.DirtyRect(), (Rect{0, 0, 7, 3}));
    for (int32_t y = 0; y < 3; ++y) {
      for (int32_t x = 0; x < 7; ++x) ASSERT_EQ(Get(s, x, y), 0xFF123456u);
    }
    s.FillRect(0, 0, 7, 3, 0, 0);  // the screen's tile clear
    EXPECT_EQ(Get(s, 6, 2), 0xFF000000u);
    s.Fill(nullptr, 0x00FFFFFF, 255);
    EXPECT_EQ(Get(s, 3, 1), 0x00FFFFFFu);
    // 0x1FF is cut to 0xFF before it is taken from 255, so the top byte comes out as 0.
    s.Fill(nullptr, 0x00000001, 0x1FF);  // only the low byte of alpha counts
    EXPECT_EQ(Get(s, 3, 1), 0x00000001u);
  }
}

// A top-down picture (negative height) is filled and blitted like a
// bottom-up one: the same pixels at the same coordinates.
TEST_F(Blit, TopDownSurfacesFillAndBlit) {
  for (bool mmx : Forms()) {
    UseMmx(mmx);
    Surface32 down, up, back;
    // The negative height only chooses the row order; Bounds still reports a height of 4.
    ASSERT_EQ(down.Create(5, -4), 1);
    ASSERT_EQ(up.Create(5, 4), 1);
    ASSERT_EQ(back.Create(5, -4), 1);
    EXPECT_EQ(down.Bounds(), (Rect{0, 0, 5, 4}));
    EXPECT_GT(down.Stride(), 0);
    down.Fill(nullptr, 0x000000, 255);
    const Rect corner{3, 2, 5, 4};
    down.Fill(&corner, 0x123456, 255);
    // The second fill lies inside the first, so the rectangle is still that of the first.
    EXPECT_EQ(down.DirtyRect(), (Rect{0, 0, 5, 4}));
    EXPECT_EQ(Get(down, 4, 3), 0x00123456u);
    EXPECT_EQ(Get(down, 2, 3), 0x00000000u);
    Paint(down, SourceValue);
    // The picture goes from top-down to bottom-up and back. Both steps are checked below, because
    // rows turned over twice would look right in the last surface alone.
    EXPECT_EQ(up.Blt(0, 0, &down, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(back.Blt(0, 0, &up, nullptr, nullptr, nullptr), 1);
    const Rect part{1, 1, 4, 3};
    Surface32 small;
    ASSERT_EQ(small.Create(3, -2), 1);
    EXPECT_EQ(small.Blt(0, 0, &back, &part, nullptr, nullptr), 1);
    for (int32_t y = 0; y < 4; ++y) {
      for (int32_t x = 0; x < 5; ++x) {
        ASSERT_EQ(Get(up, x, y), SourceValue(x, y)) << x << ", " << y;
        ASSERT_EQ(Get(back, x, y), SourceValue(x, y)) << x << ", " << y;
      }
    }
    // The part starts at (1, 1), so pixel (2, 1) of the small surface shows source pixel (3, 2).
    EXPECT_EQ(Get(small, 2, 1), SourceValue(3, 2));
  }
}

TEST_F(Blit, FillRectanglesAreCutToTheSurface) {
  // Pairs of the rectangle asked for and what is left of it on a 9 x 5 surface. Empty and inverted
  // rectangles fill nothing, and the last case spans more than 32 bits can hold as a width.
  const struct {
    Rect rect;
    Rect filled;  // empty: nothing
  } cases[] = {
      {{1, 1, 4, 3}, {1, 1, 4, 3}},
      {{-5, -5, 3, 2}, {0, 0, 3, 2}},
      {{5, 2, 50, 40}, {5, 2, 9, 5}},
      {{9, 0, 12, 5}, {}},
      {{3, 3, 3, 4}, {}},
      {{4, 4, 1, 1}, {}},
      {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, {0, 0, 9, 5}},
  };
  for (bool mmx : Forms()) {
    UseMmx(mmx);
    for (const auto& c : cases) {
      Surface32 s;
      ASSERT_EQ(s.Create(9, 5), 1);
      FillAll(s, kMarker);
      s.Fill(&c.rect, 0x00C0FFEE, 0x80);
      EXPECT_EQ(s.DirtyRect(), c.filled);
      for (int32_t y = 0; y < 5; ++y) {
        for (int32_t x = 0; x < 9; ++x) {
          const bool in =
              x >= c.filled.left && x < c.filled.right && y >= c.filled.top && y < c.filled.bottom;
          // Alpha 0x80 gives the top byte 255 - 128 = 127, or 0x7F.
          ASSERT_EQ(Get(s, x, y), in ? 0x7FC0FFEEu : kMarker) << x << ", " << y;
        }
      }
    }
  }
  Surface32 s;
  ASSERT_EQ(s.Create(9, 5), 1);
  s.FillRect(INT32_MAX - 1, 0, INT32_MAX, 5, 0, 255);  // no overflow, nothing inside
  EXPECT_EQ(s.DirtyRect(), Rect{});
  s.FillRect(2, 1, -3, 2, 0, 255);
  EXPECT_EQ(s.DirtyRect(), Rect{});
  // A surface without pixels takes the fill quietly and its dirty rectangle stays empty.
  Surface32 unmade;
  unmade.Fill(nullptr, 0, 0);
  EXPECT_EQ(unmade.DirtyRect(), Rect{});
}

TEST_F(Blit, FillIgnoresTheOrigin) {
  Surface32 s;
  ASSERT_EQ(s.Create(6, 6), 1);
  FillAll(s, kMarker);
  // The blit moves by the origin, but fills work on the surface's own pixels. Moved by -3 the
  // square would miss the surface, and moved by +3 it would cover (3, 3); the two checks rule out
  // both.
  s.SetOrigin(-3, -3);
  const Rect r{0, 0, 2, 2};
  s.Fill(&r, 0, 255);
  EXPECT_EQ(Get(s, 0, 0), 0u);
  EXPECT_EQ(Get(s, 3, 3), kMarker);
}

TEST_F(Blit, SetAlphaRectKeepsTheColour) {
  Surface32 s;
  ASSERT_EQ(s.Create(5, 4), 1);
  FillAll(s, 0x00123456);
  // Cut to the 5 x 4 surface this is {0, 1, 3, 4}. The right edge is exclusive, so column 2
  // changes and column 3 does not.
  const Rect r{-2, 1, 3, 9};
  s.SetAlphaRect(&r, 0x40);
  // Only the top byte is written, as 255 minus alpha: 255 - 0x40 = 0xBF.
  EXPECT_EQ(Get(s, 0, 1), 0xBF123456u);
  EXPECT_EQ(Get(s, 2, 3), 0xBF123456u);
  EXPECT_EQ(Get(s, 3, 1), 0x00123456u);
  EXPECT_EQ(Get(s, 0, 0), 0x00123456u);
  EXPECT_EQ(s.DirtyRect(), (Rect{0, 1, 3, 4}));
  // A null rectangle means the whole surface, so a pixel outside the first rectangle changes now
  // too.
  s.SetAlphaRect(nullptr, 0);
  EXPECT_EQ(Get(s, 4, 0), 0xFF123456u);
}

}  // namespace
}  // namespace vesqua::graphics

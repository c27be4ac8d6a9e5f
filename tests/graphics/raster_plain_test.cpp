// The plain raster operations against the formulas, pixel by pixel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/raster/blit_table.h"
#include "graphics/raster/product_tables.h"
#include "raster_reference.h"

namespace vesqua::graphics {
namespace {

using test::ApplyPair;
using test::Expected;
using test::Flags;
using test::PixelIn;
using test::TestImage;

// Runs the plain raster operations on single worked pixels and on whole images, and compares the
// results with the scalar formulas in Expected. Plain serves the single-pixel tests: it looks the
// function up by the low flag byte and returns the first pixel of the pair that ApplyPair
// processes. The worked numbers are checked against the operation and the reference alike, so the
// sweeps can lean on the reference. CheckSweep then runs one form over a full image and keeps an
// unprocessed twin, because the formulas need the old destination.
uint32_t Plain(uint32_t flags, int32_t level, PixelIn in, uint32_t mask = 0xFFFFFFFF) {
  BlitParams p;
  p.flags = flags;
  p.level = level;
  p.channel_mask = mask;
  return ApplyPair(FindBlitFunc(Blit32Table, flags & 0xFF), p, in);
}

TEST(RasterTables, ProductsMatchTheirFormulas) {
  for (uint32_t x = 0; x < 256; ++x) {
    for (uint32_t a = 0; a < 256; ++a) ASSERT_EQ(kProducts.m255[a][x], a * x / 255);
    // This table has one row more than m255 because a weight of 256 means the full value: 256 * x
    // / 256 = x. Both round down, so 128 * 255 / 256 is 127.
    for (uint32_t a = 0; a < 257; ++a) ASSERT_EQ(kProducts.m256[a][x], a * x / 256);
  }
}

TEST(RasterTables, EntriesExistForTheDefinedOperationsOnly) {
  for (uint32_t index = 0; index < kBlitTableSize; ++index) {
    const uint32_t op = index & 15;
    // Only the low four bits decide whether an entry exists; the row in the bits above them does
    // not matter.
    const bool defined = op <= 6 || op == 10 || op == 11;
    EXPECT_EQ(Blit32Table[index] != nullptr, defined) << index;
  }
  // One function stands in every row of DESTALPHABLEND.
  EXPECT_EQ(Blit32Table[11], Blit32Table[0x3B]);
  // 64 and 0xC0 both have operation bits 0, which is a defined operation, so a lookup that masked
  // off the high bits would wrongly find a function.
  EXPECT_EQ(FindBlitFunc(Blit32Table, 64), nullptr);
  EXPECT_EQ(FindBlitFunc(Blit32Table, 0xC0), nullptr);
}

// The worked numbers (one channel value c stands for all three channels).
struct Worked {
  const char* what;
  uint32_t flags;
  int32_t level;
  PixelIn in;
  uint32_t out;
};

TEST(RasterPlain, WorkedNumbers) {
  // The plain forms divide each product on its own. Blend 128 of 255 over 255 is 127 + 127 = 254
  // (0xFE). Blend 384 of 200 is 128 * 200 / 256 + 128 * 255 / 256 = 100 + 127 = 227 (0xE3),
  // without d. For alphareset the opacities are 255 - 0xCD = 50 and 255 - 0x37 = 200, leaving 150,
  // so T is 255 - 150 = 105 (0x69).
  const Worked cases[] = {
      {"blend 128 of 255 over 0", kBlitBlend, 128, {0x00FFFFFF, 0x00000000, 0}, 0x007F7F7F},
      {"blend 128 of 255 over 255", kBlitBlend, 128, {0x00FFFFFF, 0x00FFFFFF, 0}, 0x00FEFEFE},
      {"blend 384 ignores d", kBlitBlend, 384, {0x00C8C8C8, 0x00123456, 0}, 0x00E3E3E3},
      {"blend 384 ignores d (2)", kBlitBlend, 384, {0x00C8C8C8, 0x00FFFFFF, 0}, 0x00E3E3E3},
      {"offset 512 is white", kBlitOffset, 512, {0x00102030, 0x00000000, 0}, 0x00FFFFFF},
      {"offset 0 is black", kBlitOffset, 0, {0x00102030, 0x00FFFFFF, 0}, 0x00000000},
      {"add saturates", kBlitAdd, 256, {0x00646464, 0x00C8C8C8, 0}, 0x00FFFFFF},
      {"sub stops at 0", kBlitSub, 256, {0x00646464, 0x00323232, 0}, 0x00000000},
      {"copy SA of transparent source",
       Flags(kBlitCopy, 0, kBlitSourceAlpha),
       0,
       {0xFF112233, 0x00445566, 0},
       0xFF445566},
      {"alphaset over opaque",
       Flags(kBlitCopy, kAlphaSet),
       0,
       {0xC8010203, 0x00445566, 0},
       0x00010203},
      {"alphareset 200 / 50",
       Flags(kBlitCopy, kAlphaReset),
       0,
       {0xCD010203, 0x37445566, 0},
       0x69010203},
      {"rule 256, r 0", kBlitRule, 256, {0x00FFFFFF, 0x00102030, 0x000000}, 0x00102030},
      {"rule 256, r 255", kBlitRule, 256, {0x00ABCDEF, 0x00102030, 0x0000FF}, 0x00ABCDEF},
      {"rule 0 keeps colour, T follows row",
       kBlitRule,
       0,
       {0x80ABCDEF, 0x00102030, 0xFF},
       0x80102030},
      {"dab onto transparent", kBlitDestAlphaBlend, 256, {0x00ABCDEF, 0xFF102030, 0}, 0xFF102030},
      {"dab onto opaque",
       Flags(kBlitDestAlphaBlend, kAlphaKeep),
       256,
       {0x80ABCDEF, 0x00102030, 0},
       0x00ABCDEF},
      {"copy SA, Ts 127 (plain)",
       Flags(kBlitCopy, 0, kBlitSourceAlpha),
       0,
       {0x7FFFFFFF, 0x00000000, 0},
       0x7F808080},
      {"blend 128, 255 over 255 (plain)", kBlitBlend, 128, {0x00FFFFFF, 0x00FFFFFF, 0}, 0x00FEFEFE},
      {"offset 300 of 1 rounds twice (plain)", kBlitOffset, 300, {0x00010101, 0, 0}, 0x002B2B2B},
      {"sub 128 of 1 from 10 (plain)", kBlitSub, 128, {0x00010101, 0x000A0A0A, 0}, 0x000A0A0A},
  };
  for (const Worked& c : cases) {
    EXPECT_EQ(Plain(c.flags, c.level, c.in), c.out) << c.what;
    // The reference agrees with the worked numbers too.
    EXPECT_EQ(Expected(false, c.flags, c.level, 0xFFFFFFFF, c.in), c.out) << c.what;
  }
}

TEST(RasterPlain, WidthZeroChangesNothing) {
  for (uint32_t index = 0; index < kBlitTableSize; ++index) {
    // Undefined operations have null entries, which must not be called.
    if (!Blit32Table[index]) continue;
    uint32_t dst = 0x12345678, src = 0x87654321, rule = 0xFF;
    BlitParams p;
    p.flags = index;
    p.level = 128;
    // The height is 1, so the zero width alone has to keep the destination as it was.
    Blit32Table[index](reinterpret_cast<uint8_t*>(&dst), reinterpret_cast<uint8_t*>(&src),
                       reinterpret_cast<uint8_t*>(&rule), 0, p, 4, 4, 4, 1);
    EXPECT_EQ(dst, 0x12345678u) << index;
  }
}

// Levels outside an operation's range work as the nearest end of it; only
// the low 16 bits of the level word count, as a signed value.
TEST(RasterPlain, LevelsAreClampedIntoTheOperationsRange) {
  const PixelIn in{0x40C08020, 0x20406080, 0x40};
  const struct {
    uint32_t flags;
    int32_t level, same_as;
  } cases[] = {
      {kBlitOffset, 600, 512},   {kBlitOffset, -1, 0},
      {kBlitBlend, 1000, 512},   {kBlitBlend, -300, 0},
      {kBlitAdd, 300, 256},      {kBlitSub, 257, 256},
      {kBlitXor, -5, 0},         {kBlitDestAlphaBlend, 999, 256},
      {kBlitRule, 4000, 512},    {kBlitRule, -4000, 0},
      {kBlitRuleHard, 300, 256}, {kBlitBlend, 0x10080, 128},  // high half not read
      {kBlitBlend, 0xFFFF, 0},                                // -1 in the low half
  };
  for (const auto& c : cases) {
    // Two runs of the operation are compared with each other because Expected accepts in-range
    // levels only.
    EXPECT_EQ(Plain(c.flags, c.level, in), Plain(c.flags, c.same_as, in))
        << c.flags << " at " << c.level;
  }
  BlitParams p;
  p.flags = kBlitBlend;
  p.level = 0x12345678;
  // 0x5678 is 22136, positive as a signed 16-bit value, so the level ends at the top, 512.
  EXPECT_EQ(BlitLevel(p), 0x5678 > 512 ? 512 : 0x5678);
}

// --- exhaustive sweeps -------------------------------------------------------

// A 256 x 256 source, destination and rule: blue and red run through every
// (s, d) pair across x and y, green too in another order; T bytes and the
// rule value vary with the position and `seed`.
struct Sweep {
  // Only dst lies bottom-up, so its pitch is negative while the other two are positive, and a form
  // that mixed them up would fail.
  TestImage src{256, 256}, dst{256, 256, true}, rule{256, 256};
  explicit Sweep(uint32_t seed) {
    for (int32_t y = 0; y < 256; ++y) {
      for (int32_t x = 0; x < 256; ++x) {
        // The odd x factors make each image row run through all 256 T values, and the seed changes
        // which colours they meet.
        const uint32_t ts = (x * 7 + y * 13 + seed * 31) & 0xFF;
        const uint32_t td = (x * 11 + y * 3 + seed * 57) & 0xFF;
        src.Set(x, y, ts << 24 | uint32_t(x) << 16 | uint32_t(255 - x) << 8 | uint32_t(x));
        dst.Set(x, y, td << 24 | uint32_t(255 - y) << 16 | uint32_t(y) << 8 | uint32_t(y));
        // Only the low byte is the rule value. The set top byte would expose a form that used the
        // whole word.
        rule.Set(x, y, 0xFF000000u | ((x + y * 3 + seed * 101) & 0xFF));
      }
    }
  }
  PixelIn In(int32_t x, int32_t y) const { return {src.Get(x, y), dst.Get(x, y), rule.Get(x, y)}; }
};

// The list is dense around 128 and 256 because rounding shows there and, for operations that go up
// to 512, the formula changes after 256.
std::vector<int32_t> LevelsFor(uint32_t op) {
  std::vector<int32_t> levels = {0, 1, 2, 64, 127, 128, 129, 200, 255, 256};
  if (BlitLevelMax(op) > 256) levels.insert(levels.end(), {257, 300, 384, 448, 511, 512});
  return levels;
}

// Runs `form` over a whole sweep and checks every pixel against the model.
void CheckSweep(bool mmx, BlitFunc form, uint32_t flags, int32_t level, uint32_t mask,
                uint32_t seed) {
  Sweep w(seed);
  // The same seed builds an identical image, so this copy still holds the old destination after
  // `form` has written into w.
  const Sweep before(seed);
  BlitParams p;
  p.flags = flags;
  p.level = level;
  p.channel_mask = mask;
  form(w.dst.Row0(), w.src.Row0(), w.rule.Row0(), 256, p, w.dst.pitch(), w.src.pitch(),
       w.rule.pitch(), 256);
  const uint32_t model_mask = mmx && !(flags & kBlitChannelMask) ? 0xFFFFFFFF : mask;
  int failures = 0;
  for (int32_t y = 0; y < 256; ++y) {
    for (int32_t x = 0; x < 256; ++x) {
      const uint32_t want = Expected(mmx, flags, level, model_mask, before.In(x, y));
      // The counter moves only on a mismatch, and only the first five are printed while the rest
      // are still counted.
      if (w.dst.Get(x, y) != want && ++failures <= 5) {
        ADD_FAILURE() << std::hex << "flags 0x" << flags << std::dec << " level " << level
                      << " at (" << x << ", " << y << "): " << std::hex << w.dst.Get(x, y)
                      << " want " << want << " from s " << before.In(x, y).s << " d "
                      << before.In(x, y).d << " r " << before.In(x, y).r;
      }
    }
    // The default padding is three pixels; checking them in each row catches writes beyond the
    // width.
    for (int32_t pad = 0; pad < 3; ++pad) ASSERT_EQ(w.dst.Pad(y, pad), 0xA5A5A5A5u);
  }
  ASSERT_EQ(failures, 0);
}

class RasterPlainSweep : public ::testing::TestWithParam<uint32_t> {};

TEST_P(RasterPlainSweep, AgreesWithTheFormulasEverywhere) {
  const uint32_t op = GetParam();
  for (uint32_t row = 0; row < 4; ++row) {
    for (uint32_t mode : {0u, Flags(0, 0, kBlitSourceAlpha), Flags(0, 0, kBlitChannelMask),
                          Flags(0, 0, kBlitSourceAlpha | kBlitChannelMask)}) {
      for (int32_t level : LevelsFor(op)) {
        const uint32_t flags = op | row << 4 | mode;
        // The mask is handed over even when the mask bit is off, which also checks that the plain
        // form then ignores it.
        CheckSweep(false, Blit32Table[flags & 0xFF], flags, level, 0x12C3A5F0, row + level);
        if (op == kBlitRuleHard) {
          // The invert bit compares 255 - r with the level. At level 100 a rule value of 200 keeps
          // the destination, but inverted it becomes 55 and the pixel is written.
          CheckSweep(false, Blit32Table[flags & 0xFF], flags | kBlitRuleInvert, level, 0x12C3A5F0,
                     row);
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Operations, RasterPlainSweep,
                         ::testing::Values(kBlitCopy, kBlitOffset, kBlitBlend, kBlitAdd, kBlitSub,
                                           kBlitRule, kBlitRuleHard, kBlitXor, kBlitDestAlphaBlend),
                         [](const auto& info) { return "op" + std::to_string(info.param); });

}  // namespace
}  // namespace vesqua::graphics

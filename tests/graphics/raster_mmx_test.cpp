// The two-pixel raster operations against their own formulas, and against
// the plain forms within the differences the two forms are allowed.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "graphics/raster/blit_table.h"
#include "graphics/raster/cpu_flags.h"
#include "raster_reference.h"

namespace vesqua::graphics {
namespace {

using test::ApplyPair;
using test::Expected;
using test::Flags;
using test::PixelIn;
using test::TestImage;

// Every operation with a two-pixel form: the hard-edged rule has none.
const uint32_t kOperations[] = {kBlitCopy, kBlitOffset, kBlitBlend, kBlitAdd,
                                kBlitSub,  kBlitRule,   kBlitXor,   kBlitDestAlphaBlend};

// A skip in SetUp keeps the test body from running, so MMX code is not entered on a processor that
// lacks it.
class RasterMmx : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!IsMmxSupported()) GTEST_SKIP() << "no two-pixel forms on this processor";
  }
};

TEST_F(RasterMmx, TableMirrorsThePlainTableButTheHardRule) {
  for (uint32_t index = 0; index < kBlitTableSize; ++index) {
    const bool hard_rule = (index & kBlitOperationMask) == kBlitRuleHard;
    EXPECT_EQ(Blit32MmxTable[index] != nullptr, Blit32Table[index] != nullptr && !hard_rule)
        << index;
  }
  // This operation takes T from the destination whatever the row, so rows 0, 1 and 3 (indexes
  // 0x0B, 0x1B, 0x3B) can share one function.
  EXPECT_EQ(Blit32MmxTable[11], Blit32MmxTable[0x1B]);
  EXPECT_EQ(Blit32MmxTable[11], Blit32MmxTable[0x3B]);
  // 0x47 has a bit above the operation and row bits (0x3F), so the lookup must answer null rather
  // than drop that bit.
  EXPECT_EQ(FindBlitFunc(Blit32MmxTable, 0x47), nullptr);
}

TEST_F(RasterMmx, WorkedNumbers) {
  // Colours follow Mix, which divides once. For the first case the weight is 128 * 256 / 255 =
  // 128, and 255 * 128 / 256 = 127 (0x7F). The subtraction takes (1 * 128 + 255) / 256 = 1 from
  // 10. Offset 300 gives (1 * 212 + 255 * 44) / 256 = 44 (0x2C). Rule 512 with r 0 clamps 0 + 512
  // - 256 to 255, which widens to the full weight 256.
  const struct {
    const char* what;
    uint32_t flags;
    int32_t level;
    PixelIn in;
    uint32_t out;
  } cases[] = {
      {"copy SA, Ts 127: weight 128",
       Flags(kBlitCopy, 0, kBlitSourceAlpha),
       0,
       {0x7FFFFFFF, 0x00000000, 0},
       0x7F7F7F7F},
      {"blend 128, 255 over 255", kBlitBlend, 128, {0x00FFFFFF, 0x00FFFFFF, 0}, 0x00FFFFFF},
      {"sub 128 of 1 from 10: rounded up", kBlitSub, 128, {0x00010101, 0x000A0A0A, 0}, 0x00090909},
      {"offset 300 of 1 rounds once (plain: 43)", kBlitOffset, 300, {0x00010101, 0, 0}, 0x002C2C2C},
      {"rule 512 shows the source", kBlitRule, 512, {0x00ABCDEF, 0x00102030, 0x00}, 0x00ABCDEF},
      {"rule 0 shows the destination", kBlitRule, 0, {0x00ABCDEF, 0x00102030, 0xFF}, 0x00102030},
  };
  for (const auto& c : cases) {
    BlitParams p;
    p.flags = c.flags;
    p.level = c.level;
    p.channel_mask = 0xFFFFFFFF;
    uint32_t second = 0;
    // The low byte of the flags picks the function; the source alpha and mask bits lie above it
    // and reach the function through p.flags.
    EXPECT_EQ(ApplyPair(Blit32MmxTable[c.flags & 0xFF], p, c.in, &second), c.out) << c.what;
    EXPECT_EQ(second, c.out) << c.what << " (second pixel of the pair)";
    // The sweeps below trust Expected, so it is held to the same hand-worked numbers first.
    EXPECT_EQ(Expected(true, c.flags, c.level, 0xFFFFFFFF, c.in), c.out) << c.what;
  }
}

// mmx - plain per colour channel lies in [lo, hi]; T is always equal.
struct Allowed {
  int lo, hi;
};

// The limits come from where each form rounds. Where both use the same single division the
// difference is 0; with source alpha the weights are scaled differently and may drift by a few
// steps.
Allowed AllowedDifference(uint32_t flags, int32_t level) {
  const bool sa = flags & kBlitSourceAlpha;
  const int any = 255, few = 3;
  switch (flags & 15) {
    case kBlitCopy: return sa ? Allowed{-few, few} : Allowed{0, 0};
    case kBlitAdd: return sa ? Allowed{-few, few} : Allowed{0, 0};
    // A source term that differs by one step can flip all the bits: with d 127, terms 127 and 128
    // give 0 and 255. No narrower limit holds.
    case kBlitXor: return sa ? Allowed{-any, any} : Allowed{0, 0};
    // The two-pixel form rounds the subtracted amount up and the plain form rounds it down, so the
    // result can be one lower, as with 9 against 10 for level 128 of 1 from 10.
    case kBlitSub: return sa ? Allowed{-few, few} : Allowed{-1, 0};
    case kBlitOffset:
      if (sa) return {-few, few};
      // Above 256 the plain form divides two terms separately and can lose one step: level 300 of
      // 1 gives 43 against 44.
      return level <= 256 ? Allowed{0, 0} : Allowed{0, 1};
    // The same split division applies here: 128 of 255 over 255 is 127 + 127 = 254 in the plain
    // form and 255 in the other.
    case kBlitBlend: return sa ? Allowed{-few, few} : Allowed{0, 1};
    default: return {-few, few};  // BLIT_RULE, DESTALPHABLEND
  }
}

struct Sweep {
  TestImage src{256, 256, true}, dst{256, 256, true}, rule{256, 256, true};
  explicit Sweep(uint32_t seed) {
    for (int32_t y = 0; y < 256; ++y) {
      for (int32_t x = 0; x < 256; ++x) {
        // The x factors here and for td and the rule are odd, so each row of the image runs
        // through all 256 values of these bytes. The seed shifts which of them meet which colours.
        const uint32_t ts = (x * 5 + y * 17 + seed * 29) & 0xFF;
        const uint32_t td = (x * 3 + y * 7 + seed * 61) & 0xFF;
        // Source channels depend on x alone and destination channels on y alone, which is what
        // makes the 65536 pixels cover each (s, d) pair once per channel.
        src.Set(x, y, ts << 24 | uint32_t(255 - x) << 16 | uint32_t(x) << 8 | uint32_t(x));
        dst.Set(x, y, td << 24 | uint32_t(y) << 16 | uint32_t(255 - y) << 8 | uint32_t(y));
        rule.Set(x, y, (x * 3 + y + seed * 13) & 0xFF);
      }
    }
  }
  // Run overwrites dst in place. All three images are bottom-up, so Row0 is the last stored line
  // and the negative pitches step back through memory.
  void Run(BlitFunc form, const BlitParams& p) {
    form(dst.Row0(), src.Row0(), rule.Row0(), 256, p, dst.pitch(), src.pitch(), rule.pitch(), 256);
  }
  // The reference needs the old destination, so call this on a sweep that has not been run.
  PixelIn In(int32_t x, int32_t y) const { return {src.Get(x, y), dst.Get(x, y), rule.Get(x, y)}; }
};

// This fixture does not derive from RasterMmx, so it needs its own skip.
class RasterMmxSweep : public ::testing::TestWithParam<uint32_t> {
 protected:
  void SetUp() override {
    if (!IsMmxSupported()) GTEST_SKIP() << "no two-pixel forms on this processor";
  }
};

// Every (s, d) pair per channel at chosen levels: exact to the two-pixel
// formulas, and within the allowed distance of the plain form.
TEST_P(RasterMmxSweep, ExactToItsFormulasAndNearThePlainForm) {
  const uint32_t op = GetParam();
  // The values sit at the ends and around the middle, where rounding and the change of formula
  // after 256 show up.
  std::vector<int32_t> levels = {0, 1, 64, 127, 128, 129, 255, 256};
  if (BlitLevelMax(op) > 256) levels.insert(levels.end(), {257, 300, 384, 511, 512});
  for (uint32_t row = 0; row < 4; ++row) {
    for (uint32_t bits : {0u, Flags(0, 0, kBlitSourceAlpha), Flags(0, 0, kBlitChannelMask),
                          Flags(0, 0, kBlitSourceAlpha | kBlitChannelMask)}) {
      for (int32_t level : levels) {
        const uint32_t flags = op | row << 4 | bits;
        BlitParams p;
        p.flags = flags;
        p.level = level;
        // The blit makes the mask all ones without the mask bit.
        p.channel_mask = (flags & kBlitChannelMask) ? 0xFF3CA5F0 : 0xFFFFFFFF;
        const Sweep before(row * 7 + level);
        // Both forms start from identical copies, while `before` keeps the old destination for
        // Expected.
        Sweep mmx = before, plain = before;
        mmx.Run(Blit32MmxTable[flags & 0xFF], p);
        plain.Run(Blit32Table[flags & 0xFF], p);
        const Allowed allowed = AllowedDifference(flags, level);
        int failures = 0;
        for (int32_t y = 0; y < 256 && failures < 5; ++y) {
          for (int32_t x = 0; x < 256 && failures < 5; ++x) {
            const uint32_t got = mmx.dst.Get(x, y), base = plain.dst.Get(x, y);
            const uint32_t want = Expected(true, flags, level, p.channel_mask, before.In(x, y));
            // T follows the same row formula in both forms, so no tolerance applies to it.
            bool near = (got >> 24) == (base >> 24);
            for (int i = 0; i < 3; ++i) {
              // The bytes are made signed first; an unsigned difference would wrap when the
              // two-pixel result is the lower one.
              const int diff = int(test::Byte(got, i)) - int(test::Byte(base, i));
              near = near && diff >= allowed.lo && diff <= allowed.hi;
            }
            if (got != want || !near) {
              ++failures;
              ADD_FAILURE() << std::hex << "flags 0x" << flags << std::dec << " level " << level
                            << " at (" << x << ", " << y << "): " << std::hex << got << " want "
                            << want << ", plain " << base;
            }
          }
        }
        // Up to five pixels are reported for one combination, then the test ends here instead of
        // flooding the log with later ones.
        ASSERT_EQ(failures, 0);
      }
    }
  }
}

// The suffix is the operation number, giving names such as op11, which are unique and use only
// characters gtest accepts.
INSTANTIATE_TEST_SUITE_P(Operations, RasterMmxSweep, ::testing::ValuesIn(kOperations),
                         [](const auto& info) { return "op" + std::to_string(info.param); });

// The copy with source alpha takes short cuts over runs of opaque and of
// transparent sources; they must give what the blend gives, in every rule
// row, with the channel mask, and from aligned and unaligned first pixels.
TEST_F(RasterMmx, CopyWithSourceAlphaOverRunsOfOpaqueAndTransparentSources) {
  // T byte of source pixel x: runs of 16 and 8, then a mixed tail.
  auto source_t = [](int32_t x) -> uint32_t {
    if (x < 16) return 0;
    if (x < 32) return 255;
    if (x < 48) return x * 37 & 0xFF;
    if (x < 56) return 0;
    if (x < 64) return 255;
    // T 0 is opaque and 255 transparent, so each pair in this tail holds one of each and no short
    // cut for a uniform pair may be taken.
    return x & 1 ? 0 : 255;
  };
  const int32_t width = 72;
  std::mt19937 random(7);
  // Starting one pixel later moves the address by four bytes, so one of the two passes begins off
  // an 8-byte boundary.
  for (int32_t first : {0, 1}) {
    for (uint32_t row = 0; row < 4; ++row) {
      for (uint32_t mk : {0u, Flags(0, 0, kBlitChannelMask)}) {
        const uint32_t flags = kBlitCopy | row << 4 | Flags(0, 0, kBlitSourceAlpha) | mk;
        BlitParams p;
        p.flags = flags;
        p.channel_mask = mk ? 0xFF3CA5F0 : 0xFFFFFFFF;
        TestImage src(width + first, 2, false, 0), dst(width + first, 2, false, 0);
        for (int32_t y = 0; y < 2; ++y) {
          for (int32_t x = 0; x < width + first; ++x) {
            // Subtracting `first` keeps the runs at the same distance from the first processed
            // pixel in both passes.
            src.Set(x, y, source_t(x - first) << 24 | (random() & 0xFFFFFF));
            dst.Set(x, y, random());
          }
        }
        const TestImage before = dst;
        // The copy uses no rule pixel, so a null rule with pitch 0 is enough.
        Blit32MmxTable[flags & 0xFF](dst.At(first, 0), src.At(first, 0), nullptr, width, p,
                                     dst.pitch(), src.pitch(), 0, 2);
        for (int32_t y = 0; y < 2; ++y) {
          for (int32_t x = first; x < width + first; ++x) {
            ASSERT_EQ(dst.Get(x, y), Expected(true, flags, 0, p.channel_mask,
                                              {src.Get(x, y), before.Get(x, y), 0}))
                << "flags " << std::hex << flags << std::dec << " first " << first << " at (" << x
                << ", " << y << ")";
          }
        }
      }
    }
  }
}

// Random pixels, widths (odd ones too), heights and row orders: the even
// columns follow the formulas, an odd last column and the row padding stay
// as they were.
TEST_F(RasterMmx, RandomSweepsWithOddWidthsAndNegativeStrides) {
  // A fixed seed makes a failing round repeatable.
  std::mt19937 random(20240611);
  for (int round = 0; round < 400; ++round) {
    const int32_t width = 1 + random() % 37, height = 1 + random() % 9;
    const uint32_t op = kOperations[random() % std::size(kOperations)];
    const uint32_t sa = random() % 2 ? Flags(0, 0, kBlitSourceAlpha) : 0;
    const uint32_t mk = random() % 2 ? Flags(0, 0, kBlitChannelMask) : 0;
    const uint32_t flags = op | (random() % 4) << 4 | sa | mk;
    BlitParams p;
    p.flags = flags;
    // The + 1 lets the top level itself be drawn.
    p.level = random() % (BlitLevelMax(op) + 1);
    // The top byte stays all ones; the reference masks only the three colour bytes.
    p.channel_mask = (flags & kBlitChannelMask) ? (random() | 0xFF000000u) : 0xFFFFFFFF;
    // Row order and padding are drawn separately for each image, so the three pitches can differ
    // in sign and size within one call.
    TestImage src(width, height, random() % 2, 1 + random() % 3);
    TestImage dst(width, height, random() % 2, 1 + random() % 3);
    TestImage rule(width, height, random() % 2, 1 + random() % 3);
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) {
        src.Set(x, y, random());
        dst.Set(x, y, random());
        rule.Set(x, y, random());
      }
    }
    const TestImage before = dst;
    Blit32MmxTable[flags & 0xFF](dst.Row0(), src.Row0(), rule.Row0(), width, p, dst.pitch(),
                                 src.pitch(), rule.pitch(), height);
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) {
        // Width 7 must change columns 0 to 5 and leave column 6; width 1 must change nothing.
        const uint32_t want = x < (width & ~1)
                                  ? Expected(true, flags, p.level, p.channel_mask,
                                             {src.Get(x, y), before.Get(x, y), rule.Get(x, y)})
                                  : before.Get(x, y);
        ASSERT_EQ(dst.Get(x, y), want)
            << "round " << round << " flags " << std::hex << flags << std::dec << " level "
            << p.level << " width " << width << " at (" << x << ", " << y << ")";
      }
      // Each image has at least one spare pixel per row, so index 0 exists in every round.
      ASSERT_EQ(dst.Pad(y, 0), 0xA5A5A5A5u);
    }
  }
}

}  // namespace
}  // namespace vesqua::graphics

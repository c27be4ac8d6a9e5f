// A picture blitted onto itself with source and destination overlapping
// comes out as the raster order makes it, in both forms and every operation:
// rows top to bottom, pixels (plain) or pairs (two-pixel form) left to
// right, each read before it is written, and in the two-pixel form an odd
// last column by the plain form after all rows. The expected pictures come
// from a scalar loop of that order over the per-pixel formulas.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/raster/cpu_flags.h"
#include "graphics/surface32.h"
#include "raster_reference.h"

namespace vesqua::graphics {
namespace {

using test::Expected;

struct Move {
  const char* name;
  int32_t dx, dy;
};

// Pixels with varied colours and T bytes, telling their position.
uint32_t Pattern(int32_t x, int32_t y) {
  const uint32_t t = uint32_t(x * 37 + y * 91) & 0xFF;
  return t << 24 | uint32_t(x * 13 + y * 29) << 16 | uint32_t(200 - x * 5) << 8 | uint32_t(y * 40);
}

uint32_t RuleValue(int32_t x, int32_t y) {
  return uint32_t(x * 16 + y * 23) & 0xFF;
}

// A picture as rows top to bottom.
using Picture = std::vector<std::vector<uint32_t>>;

Picture Read(const Surface& s) {
  const int32_t w = s.Bounds().right, h = s.Bounds().bottom;
  Picture p(size_t(h), std::vector<uint32_t>(static_cast<size_t>(w)));
  for (int32_t y = 0; y < h; ++y) std::memcpy(p[size_t(y)].data(), s.PixelAt(0, y), 4 * size_t(w));
  return p;
}

void Write(Surface& s, const Picture& p) {
  for (size_t y = 0; y < p.size(); ++y) {
    std::memcpy(s.PixelAt(0, int32_t(y)), p[y].data(), 4 * p[y].size());
  }
}

// The blit of the whole picture onto itself at (dx, dy), in the raster
// order, on the pixels themselves.
Picture Model(Picture pic, const Picture& rule, Move m, const BlitParams& p, bool mmx) {
  const int32_t w = int32_t(pic[0].size()), h = int32_t(pic.size());
  const int32_t left = std::max(0, m.dx), right = std::min(w, w + m.dx);
  const int32_t top = std::max(0, m.dy), bottom = std::min(h, h + m.dy);
  const int32_t width = right - left;
  auto in = [&](int32_t x, int32_t y) {
    const int32_t sx = x - m.dx, sy = y - m.dy;
    return test::PixelIn{pic[size_t(sy)][size_t(sx)], pic[size_t(y)][size_t(x)],
                         rule[size_t(sy)][size_t(sx)]};
  };
  // Without a two-pixel form (the hard-edged rule) the plain form does it all.
  const bool pairs = mmx && (p.flags & kBlitOperationMask) != kBlitRuleHard;
  const int32_t even = pairs ? width & ~1 : 0;
  for (int32_t y = top; y < bottom; ++y) {
    for (int32_t x = left; x < left + even; x += 2) {
      const test::PixelIn a = in(x, y), b = in(x + 1, y);  // both read first
      pic[size_t(y)][size_t(x)] = Expected(true, p.flags, p.level, 0xFFFFFFFF, a);
      pic[size_t(y)][size_t(x + 1)] = Expected(true, p.flags, p.level, 0xFFFFFFFF, b);
    }
    if (!pairs) {
      for (int32_t x = left; x < right; ++x) {
        pic[size_t(y)][size_t(x)] = Expected(false, p.flags, p.level, 0xFFFFFFFF, in(x, y));
      }
    }
  }
  if (pairs && (width & 1)) {
    for (int32_t y = top; y < bottom; ++y) {
      pic[size_t(y)][size_t(right - 1)] =
          Expected(false, p.flags, p.level, 0xFFFFFFFF, in(right - 1, y));
    }
  }
  return pic;
}

class BlitOverlap : public ::testing::Test {
 protected:
  void TearDown() override { GetCpuFlags().Reset(); }
};

TEST_F(BlitOverlap, SelfBlitsFollowTheRasterOrder) {
  // Moves across the widths the two-pixel form steps by (4 and 32 pixels).
  const Move moves[] = {{"down 1", 0, 1},    {"up 1", 0, -1},     {"left 1", -1, 0},
                        {"left 5", -5, 0},   {"right 1", 1, 0},   {"right 5", 5, 0},
                        {"left 20", -20, 0}, {"right 20", 20, 0}, {"right 40", 40, 0}};
  const uint32_t operations[] = {kBlitCopy, kBlitOffset,   kBlitBlend, kBlitAdd,           kBlitSub,
                                 kBlitRule, kBlitRuleHard, kBlitXor,   kBlitDestAlphaBlend};
  std::vector<bool> forms = {false};
  if (IsMmxSupported()) forms.push_back(true);
  for (bool mmx : forms) {
    GetCpuFlags().use_mmx = mmx;
    for (int32_t width : {16, 17, 75}) {
      for (int32_t height : {6, -6}) {  // bottom-up and top-down
        Surface32 s, rule;
        ASSERT_EQ(s.Create(width, height), 1);
        ASSERT_EQ(rule.Create(width, 6), 1);
        Picture start(6, std::vector<uint32_t>(size_t(width)));
        Picture rules = start;
        for (int32_t y = 0; y < 6; ++y) {
          for (int32_t x = 0; x < width; ++x) {
            start[size_t(y)][size_t(x)] = Pattern(x, y);
            rules[size_t(y)][size_t(x)] = RuleValue(x, y);
          }
        }
        Write(rule, rules);
        for (uint32_t op : operations) {
          for (uint32_t row = 0; row < 4; ++row) {
            for (uint32_t sa : {0u, uint32_t{kBlitSourceAlpha}}) {
              for (int32_t level : {op == kBlitOffset || op == kBlitRule ? 300 : 150, 256}) {
                // ADD, SUB and XOR have a form of their own at level 256.
                if (level == 256 && op != kBlitAdd && op != kBlitSub && op != kBlitXor) continue;
                for (const Move& m : moves) {
                  if (std::abs(m.dx) >= width) continue;
                  BlitParams p;
                  p.flags = op | row << 4 | sa;
                  p.level = level;
                  p.rule = &rule;
                  Write(s, start);
                  ASSERT_EQ(s.Blt(m.dx, m.dy, &s, nullptr, nullptr, &p), 1);
                  const Picture want = Model(start, rules, m, p, mmx);
                  const Picture got = Read(s);
                  for (size_t y = 0; y < want.size(); ++y) {
                    for (size_t x = 0; x < want[y].size(); ++x) {
                      ASSERT_EQ(got[y][x], want[y][x])
                          << (mmx ? "two-pixel" : "plain") << " form, width " << width
                          << ", height " << height << ", " << m.name << ", flags 0x" << std::hex
                          << p.flags << std::dec << ", at (" << x << ", " << y << ")";
                    }
                  }
                }
              }
            }
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace vesqua::graphics

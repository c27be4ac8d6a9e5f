// Scalar references of the raster operations, written straight from their
// formulas (no tables, no shared code with the engine), and a small image
// type with a chosen row order for the raster tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/blit_params.h"

namespace vesqua::graphics::test {

// Flags from an operation, a rule row and flag bits (the three are
// different enumerations).
constexpr uint32_t Flags(uint32_t op, uint32_t rule = 0, uint32_t bits = 0) {
  return op | rule | bits;
}

// --- formulas of the plain forms -------------------------------------------

inline uint32_t M255(uint32_t a, uint32_t x) {
  return a * x / 255;
}
inline uint32_t M256(uint32_t a, uint32_t x) {
  return a * x / 256;
}
inline uint32_t Blend(uint32_t w, uint32_t v, uint32_t d) {
  return M255(w, v) + M255(255 - w, d);
}
inline uint32_t Bright(int32_t l, uint32_t x) {
  return l <= 256 ? M256(l, x) : M256(512 - l, x) + M256(l - 256, 255);
}
inline uint32_t Clamp255(int32_t v) {
  return v < 0 ? 0 : v > 255 ? 255 : uint32_t(v);
}

// --- formulas of the two-pixel forms ---------------------------------------

inline uint32_t Wf(uint32_t a) {
  return a * 256 / 255;
}
inline uint32_t Wc(uint32_t a) {
  return (a * 256 + 254) / 255;
}
inline uint32_t Mix(uint32_t v, uint32_t d, uint32_t k) {
  return (v * k + d * (256 - k)) / 256;
}

// One pixel's inputs.
struct PixelIn {
  uint32_t s, d, r;  // source, old destination, rule pixel (0xTTRRGGBB)
};

inline uint32_t Byte(uint32_t px, int i) {
  return (px >> (8 * i)) & 0xFF;
}

// T by rule row.
inline uint32_t RowT(uint32_t row, uint32_t ts, uint32_t td) {
  const int32_t as = 255 - int32_t(ts), ad = 255 - int32_t(td);
  switch (row) {
    case 0: return ts;
    case 1: return 255 - (ad + as > 255 ? 255 : ad + as);
    case 2: return 255 - (ad - as < 0 ? 0 : ad - as);
    default: return td;
  }
}

// The expected pixel of operation flags & 15, row (flags >> 4) & 3, at an
// in-range level, for the plain form (`mmx` false) or the two-pixel form.
// The two-pixel form always masks; pass mask 0xFFFFFFFF without the mask bit.
inline uint32_t Expected(bool mmx, uint32_t flags, int32_t l, uint32_t mask, PixelIn in) {
  const uint32_t op = flags & 15, row = (flags >> 4) & 3;
  const bool sa = flags & kBlitSourceAlpha;
  const bool mk = mmx || (flags & kBlitChannelMask);
  const uint32_t ts = Byte(in.s, 3), td = Byte(in.d, 3);
  const uint32_t as = 255 - ts, ad = 255 - td;
  const uint32_t r = Byte(in.r, 0);
  if (op == kBlitRuleHard) {
    const uint32_t value = (flags & kBlitRuleInvert) ? 255 - r : r;
    if (int32_t(value) >= l) return in.d;
  }
  uint32_t out = 0;
  for (int i = 0; i < 3; ++i) {
    const uint32_t s = mk ? Byte(in.s, i) & Byte(mask, i) : Byte(in.s, i);
    const uint32_t d = Byte(in.d, i);
    uint32_t c = 0;
    if (!mmx) {
      switch (op) {
        case kBlitCopy:
        case kBlitRuleHard: c = sa ? Blend(as, s, d) : s; break;
        case kBlitOffset: c = sa ? Blend(as, Bright(l, s), d) : Bright(l, s); break;
        case kBlitBlend:
          if (l > 256)
            c = sa ? Blend(as, Bright(l, s), d) : Bright(l, s);
          else
            c = sa ? Blend(M256(l, as), s, d) : M256(l, s) + M256(256 - l, d);
          break;
        case kBlitAdd:
        case kBlitSub:
        case kBlitXor: {
          const uint32_t v = sa ? M255(as, M256(l, s)) : M256(l, s);
          c = op == kBlitAdd   ? (d + v > 255 ? 255 : d + v)
              : op == kBlitSub ? (d > v ? d - v : 0)
                               : d ^ v;
          break;
        }
        case kBlitRule: {
          const uint32_t a = Clamp255(int32_t(r) + l - 256);
          c = Blend(sa ? M255(a, as) : a, s, d);
          break;
        }
        case kBlitDestAlphaBlend: c = Blend(M256(l, sa ? M255(ad, as) : ad), s, d); break;
      }
    } else {
      const uint32_t offset = l <= 256 ? M256(l, s) : (s * (512 - l) + 255 * (l - 256)) / 256;
      const uint32_t k = sa ? Wc(M256(l, as)) : l;
      switch (op) {
        case kBlitCopy:
        case kBlitRuleHard: c = sa ? Mix(s, d, Wf(as)) : s; break;
        case kBlitOffset: c = sa ? Mix(offset, d, Wf(as)) : offset; break;
        case kBlitBlend:
          if (l > 256)
            c = sa ? Mix(offset, d, Wf(as)) : offset;
          else
            c = sa ? Mix(s, d, Wc(M256(l, as))) : Mix(s, d, l);
          break;
        case kBlitAdd: c = d + s * k / 256 > 255 ? 255 : d + s * k / 256; break;
        case kBlitSub: {
          const uint32_t v = (s * k + 255) / 256;
          c = d > v ? d - v : 0;
          break;
        }
        case kBlitXor: c = d ^ (s * k / 256); break;
        case kBlitRule: {
          const uint32_t a = Clamp255(int32_t(r) + l - 256);
          c = Mix(s, d, Wc(sa ? a * Wc(as) / 256 : a));
          break;
        }
        case kBlitDestAlphaBlend: {
          const uint32_t w = sa ? M256(l, as) * Wf(ad) / 256 : M256(l, ad);
          c = Mix(s, d, Wc(w));
          break;
        }
      }
    }
    out |= c << (8 * i);
  }
  const uint32_t t = op == kBlitDestAlphaBlend ? td : RowT(row, ts, td);
  return out | t << 24;
}

// --- images ----------------------------------------------------------------

// A 32-bit image whose rows lie top-down (positive pitch) or bottom-up
// (negative pitch), with `pad` spare pixels after each row that no
// operation may touch.
class TestImage {
 public:
  TestImage(int32_t width, int32_t height, bool bottom_up = false, int32_t pad = 3)
      : width_(width),
        height_(height),
        stride_(width + pad),
        pixels_(size_t(stride_) * height, 0xA5A5A5A5u),
        bottom_up_(bottom_up) {}

  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  ptrdiff_t pitch() const { return (bottom_up_ ? -1 : 1) * ptrdiff_t(stride_) * 4; }
  uint8_t* Row0() { return At(0, 0); }
  uint8_t* At(int32_t x, int32_t y) { return reinterpret_cast<uint8_t*>(&Cell(x, y)); }
  uint32_t Get(int32_t x, int32_t y) const { return const_cast<TestImage*>(this)->Cell(x, y); }
  void Set(int32_t x, int32_t y, uint32_t v) { Cell(x, y) = v; }
  // The padding pixel p (0.. pad-1) after row y.
  uint32_t Pad(int32_t y, int32_t p) const {
    return const_cast<TestImage*>(this)->Cell(width_ + p, y);
  }

 private:
  uint32_t& Cell(int32_t x, int32_t y) {
    const int32_t line = bottom_up_ ? height_ - 1 - y : y;
    return pixels_[size_t(line) * stride_ + x];
  }

  int32_t width_, height_, stride_;
  std::vector<uint32_t> pixels_;
  bool bottom_up_;
};

}  // namespace vesqua::graphics::test

namespace vesqua::graphics::test {

// Runs `form` over one row of two equal pixels and answers the first; the
// second must come out the same (checked by the caller through `second`).
inline uint32_t ApplyPair(void (*form)(uint8_t*, const uint8_t*, const uint8_t*, int32_t,
                                       const BlitParams&, ptrdiff_t, ptrdiff_t, ptrdiff_t, int32_t),
                          const BlitParams& p, PixelIn in, uint32_t* second = nullptr) {
  uint32_t dst[2] = {in.d, in.d}, src[2] = {in.s, in.s}, rule[2] = {in.r, in.r};
  form(reinterpret_cast<uint8_t*>(dst), reinterpret_cast<const uint8_t*>(src),
       reinterpret_cast<const uint8_t*>(rule), 2, p, 8, 8, 8, 1);
  if (second) *second = dst[1];
  return dst[0];
}

}  // namespace vesqua::graphics::test

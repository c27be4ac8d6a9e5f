// The plain raster operations: exact table-driven arithmetic, one loop per
// combination of source alpha and channel mask.
#include <cstring>

#include "graphics/detail/blit_rows.h"
#include "graphics/raster/blit_table.h"
#include "graphics/raster/product_tables.h"

namespace vesqua::graphics {
namespace {

using raster_detail::LoadPixel;
using raster_detail::RowArgs;
using raster_detail::RowT;
using raster_detail::StorePixel;

using Row256 = const uint8_t*;  // one row of kProducts.m256 or m255

inline uint32_t M255(uint32_t a, uint32_t x) {
  return kProducts.m255[a][x];
}

// blend(w, v, d) = m255(w, v) + m255(255 - w, d).
inline uint32_t Blend(uint32_t w, uint32_t v, uint32_t d) {
  return M255(w, v) + M255(255 - w, d);
}

// Traits every operation shares unless it says otherwise.
struct OpBase {
  static constexpr bool kReadsRule = false;
  static constexpr bool kKeepsT = false;     // DESTALPHABLEND never writes T
  static constexpr bool kSelective = false;  // the hard rule skips unselected pixels
  bool Selected(uint32_t) const { return true; }
};

struct CopyOp : OpBase {
  explicit CopyOp(const BlitParams&) {}
  template <bool kSa>
  uint32_t Channel(uint32_t s, uint32_t d, uint32_t as, uint32_t, uint32_t) const {
    if constexpr (kSa) return Blend(as, s, d);
    return s;
  }
};

// bright(L, s): m256(L, s) up to 256, m256(512 - L, s) + m256(L - 256, 255)
// above; the row and the constant are chosen once per call.
struct OffsetOp : OpBase {
  Row256 row;
  uint32_t add;
  explicit OffsetOp(const BlitParams& p) {
    int32_t level = BlitLevel(p);
    row = kProducts.m256[level <= 256 ? level : 512 - level];
    add = level <= 256 ? 0 : kProducts.m256[level - 256][255];
  }
  template <bool kSa>
  uint32_t Channel(uint32_t s, uint32_t d, uint32_t as, uint32_t, uint32_t) const {
    uint32_t v = row[s] + add;
    if constexpr (kSa) return Blend(as, v, d);
    return v;
  }
};

// BLEND up to level 256 (above it the call runs OffsetOp).
struct BlendOp : OpBase {
  Row256 level_row;    // m256(L, .)
  Row256 inverse_row;  // m256(256 - L, .)
  explicit BlendOp(const BlitParams& p) {
    int32_t level = BlitLevel(p);
    level_row = kProducts.m256[level];
    inverse_row = kProducts.m256[256 - level];
  }
  template <bool kSa>
  uint32_t Channel(uint32_t s, uint32_t d, uint32_t as, uint32_t, uint32_t) const {
    if constexpr (kSa) return Blend(level_row[as], s, d);
    return level_row[s] + inverse_row[d];
  }
};

// ADD, SUB and XOR share v = m256(L, s), with SA m255(as, v).
struct ScaledSourceOp : OpBase {
  Row256 level_row;
  explicit ScaledSourceOp(const BlitParams& p) : level_row(kProducts.m256[BlitLevel(p)]) {}
  template <bool kSa>
  uint32_t Scaled(uint32_t s, uint32_t as) const {
    if constexpr (kSa) return M255(as, level_row[s]);
    return level_row[s];
  }
};

struct AddOp : ScaledSourceOp {
  using ScaledSourceOp::ScaledSourceOp;
  template <bool kSa>
  uint32_t Channel(uint32_t s, uint32_t d, uint32_t as, uint32_t, uint32_t) const {
    uint32_t v = d + Scaled<kSa>(s, as);
    return v > 255 ? 255 : v;
  }
};

struct SubOp : ScaledSourceOp {
  using ScaledSourceOp::ScaledSourceOp;
  template <bool kSa>
  uint32_t Channel(uint32_t s, uint32_t d, uint32_t as, uint32_t, uint32_t) const {
    uint32_t v = Scaled<kSa>(s, as);
    return d > v ? d - v : 0;
  }
};

struct XorOp : ScaledSourceOp {
  using ScaledSourceOp::ScaledSourceOp;
  template <bool kSa>
  uint32_t Channel(uint32_t s, uint32_t d, uint32_t as, uint32_t, uint32_t) const {
    return d ^ Scaled<kSa>(s, as);
  }
};

// BLIT_RULE: a = clamp(r + L - 256), with SA m255(a, as); blend(a, s, d).
struct RuleOp : OpBase {
  static constexpr bool kReadsRule = true;
  int32_t shift;  // L - 256
  explicit RuleOp(const BlitParams& p) : shift(BlitLevel(p) - 256) {}
  template <bool kSa>
  uint32_t Channel(uint32_t s, uint32_t d, uint32_t as, uint32_t, uint32_t r) const {
    int32_t a = static_cast<int32_t>(r) + shift;
    uint32_t w = a < 0 ? 0 : a > 255 ? 255 : static_cast<uint32_t>(a);
    if constexpr (kSa) w = M255(w, as);
    return Blend(w, s, d);
  }
};

// The hard-edged rule: a copy (with SA the source-alpha copy) where the rule
// value (or 255 minus it, with the inversion bit) is below the level; other
// pixels are left alone, T included.
struct HardRuleOp : CopyOp {
  static constexpr bool kReadsRule = true;
  static constexpr bool kSelective = true;
  uint32_t flip;  // 0 or 255: r XOR 255 = 255 - r
  int32_t level;
  explicit HardRuleOp(const BlitParams& p)
      : CopyOp(p), flip(p.flags & kBlitRuleInvert ? 255 : 0), level(BlitLevel(p)) {}
  bool Selected(uint32_t r) const { return static_cast<int32_t>(r ^ flip) < level; }
};

// DESTALPHABLEND: a = ad, with SA m255(ad, as); w = m256(L, a); T stays Td.
struct DestAlphaBlendOp : OpBase {
  static constexpr bool kKeepsT = true;
  Row256 level_row;
  explicit DestAlphaBlendOp(const BlitParams& p) : level_row(kProducts.m256[BlitLevel(p)]) {}
  template <bool kSa>
  uint32_t Channel(uint32_t s, uint32_t d, uint32_t as, uint32_t ad, uint32_t) const {
    uint32_t a = ad;
    if constexpr (kSa) a = M255(ad, as);
    return Blend(level_row[a], s, d);
  }
};

template <class Op, uint32_t kRow, bool kSa, bool kMk>
void Rows(const Op& op, const RowArgs& a, uint32_t mask) {
  const uint32_t source_mask = kMk ? (mask | 0xFF000000u) : 0xFFFFFFFFu;
  for (int32_t y = 0; y < a.height; ++y) {
    uint8_t* dst = a.DstRow(y);
    const uint8_t* src = a.SrcRow(y);
    const uint8_t* rule = Op::kReadsRule ? a.RuleRow(y) : nullptr;
    for (int32_t x = 0; x < a.width; ++x, dst += 4, src += 4) {
      const uint32_t r = Op::kReadsRule ? rule[4 * x] : 0;
      if constexpr (Op::kSelective) {
        if (!op.Selected(r)) continue;
      }
      const uint32_t s = LoadPixel(src) & source_mask;
      const uint32_t d = LoadPixel(dst);
      const uint32_t ts = s >> 24, td = d >> 24;
      const uint32_t as = 255 - ts, ad = 255 - td;
      uint32_t out = op.template Channel<kSa>(s & 0xFF, d & 0xFF, as, ad, r);
      out |= op.template Channel<kSa>((s >> 8) & 0xFF, (d >> 8) & 0xFF, as, ad, r) << 8;
      out |= op.template Channel<kSa>((s >> 16) & 0xFF, (d >> 16) & 0xFF, as, ad, r) << 16;
      out |= (Op::kKeepsT ? td : RowT<kRow>(ts, td)) << 24;
      StorePixel(dst, out);
    }
  }
}

template <class Op, uint32_t kRow>
void Run(const Op& op, const RowArgs& a, const BlitParams& p) {
  const bool sa = p.flags & kBlitSourceAlpha;
  const bool mk = p.flags & kBlitChannelMask;
  if (sa) {
    mk ? Rows<Op, kRow, true, true>(op, a, p.channel_mask)
       : Rows<Op, kRow, true, false>(op, a, p.channel_mask);
  } else {
    mk ? Rows<Op, kRow, false, true>(op, a, p.channel_mask)
       : Rows<Op, kRow, false, false>(op, a, p.channel_mask);
  }
}

template <class Op, uint32_t kRow>
void Blit(uint8_t* dst, const uint8_t* src, const uint8_t* rule, int32_t width, const BlitParams& p,
          ptrdiff_t dst_pitch, ptrdiff_t src_pitch, ptrdiff_t rule_pitch, int32_t height) {
  if (width < 1) return;
  const RowArgs a =
      RowArgs{dst, src, rule, width, dst_pitch, src_pitch, rule_pitch, height}.Ascending(
          Op::kReadsRule);
  Run<Op, kRow>(Op(p), a, p);
}

// BLEND above level 256 is OFFSET.
template <uint32_t kRow>
void BlitBlend(uint8_t* dst, const uint8_t* src, const uint8_t* rule, int32_t width,
               const BlitParams& p, ptrdiff_t dst_pitch, ptrdiff_t src_pitch, ptrdiff_t rule_pitch,
               int32_t height) {
  auto* form = BlitLevel(p) > 256 ? &Blit<OffsetOp, kRow> : &Blit<BlendOp, kRow>;
  form(dst, src, rule, width, p, dst_pitch, src_pitch, rule_pitch, height);
}

// The whole-pixel copy: row 0 without SA or MK is a plain row copy.
void BlitCopyPlain(uint8_t* dst, const uint8_t* src, const uint8_t* rule, int32_t width,
                   const BlitParams& p, ptrdiff_t dst_pitch, ptrdiff_t src_pitch,
                   ptrdiff_t rule_pitch, int32_t height) {
  if (width < 1) return;
  if (p.flags & (kBlitSourceAlpha | kBlitChannelMask)) {
    Blit<CopyOp, 0>(dst, src, rule, width, p, dst_pitch, src_pitch, rule_pitch, height);
    return;
  }
  raster_detail::CopyRows({dst, src, rule, width, dst_pitch, src_pitch, rule_pitch, height}, 1);
}

template <uint32_t kRow>
constexpr void FillRow(BlitTable& t) {
  constexpr uint32_t base = kRow << 4;
  t[base + kBlitCopy] = kRow == 0 ? &BlitCopyPlain : &Blit<CopyOp, kRow>;
  t[base + kBlitOffset] = &Blit<OffsetOp, kRow>;
  t[base + kBlitBlend] = &BlitBlend<kRow>;
  t[base + kBlitAdd] = &Blit<AddOp, kRow>;
  t[base + kBlitSub] = &Blit<SubOp, kRow>;
  t[base + kBlitRule] = &Blit<RuleOp, kRow>;
  t[base + kBlitRuleHard] = &Blit<HardRuleOp, kRow>;
  t[base + kBlitXor] = &Blit<XorOp, kRow>;
  // One function stands in all four rows: it never writes T.
  t[base + kBlitDestAlphaBlend] = &Blit<DestAlphaBlendOp, 0>;
}

constexpr BlitTable MakeTable() {
  BlitTable t{};
  FillRow<0>(t);
  FillRow<1>(t);
  FillRow<2>(t);
  FillRow<3>(t);
  return t;
}

}  // namespace

constinit const BlitTable Blit32Table = MakeTable();

int32_t BlitLevelMax(uint32_t operation) {
  switch (operation & kBlitOperationMask) {
    case kBlitCopy:
    case kBlitOffset:
    case kBlitBlend:
    case kBlitRule: return 512;
    default: return 256;
  }
}

int32_t BlitLevel(const BlitParams& params) {
  const int32_t level = static_cast<int16_t>(static_cast<uint32_t>(params.level) & 0xFFFF);
  const int32_t max = BlitLevelMax(params.flags);
  return level < 0 ? 0 : level > max ? max : level;
}

}  // namespace vesqua::graphics

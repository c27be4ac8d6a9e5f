// The two-pixel raster operations: 16-bit channels in 8.8 fixed point with
// the weights Wf(a) = floor(a * 256 / 255) and Wc(a) = ceil(a * 256 / 255),
// written with SSE2, four pixels (two pairs) a group and up to eight groups
// a step where the row allows.
#include "graphics/raster/blit_table.h"

#if defined(__SSE2__)

#include <emmintrin.h>

#include "graphics/detail/blit_rows.h"

namespace vesqua::graphics {
namespace {

using raster_detail::RowArgs;

// Eight 16-bit lanes: two pixels of B, G, R, T each.
using V16 = __m128i;

inline __m128i Zero() {
  return _mm_setzero_si128();
}
inline V16 Splat16(int32_t v) {
  return _mm_set1_epi16(static_cast<int16_t>(v));
}

inline __m128i TMask() {
  return _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
}
inline __m128i ColourMask() {
  return _mm_set1_epi32(0x00FFFFFF);
}

// Each pixel's T lane (or blue lane) copied into its four lanes.
inline V16 BroadcastT(V16 x) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0xFF), 0xFF);
}
inline V16 BroadcastBlue(V16 x) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0x00), 0x00);
}

// Opacity 255 - T of each pixel, in all its lanes.
inline V16 Opacity(V16 x) {
  return _mm_sub_epi16(Splat16(255), BroadcastT(x));
}

// Wf(a) = a + (a == 255); Wc(a) = a + (a > 0), for a in 0..255: the exact
// weight values, computed in the lanes instead of looked up per pixel.
inline V16 WeightFloor(V16 a) {
  return _mm_sub_epi16(a, _mm_cmpeq_epi16(a, Splat16(255)));
}
inline V16 WeightCeil(V16 a) {
  return _mm_add_epi16(a, _mm_min_epi16(a, Splat16(1)));
}

// floor(a * x / 256); a * x stays below 65536.
inline V16 Mul256(V16 a, V16 x) {
  return _mm_srli_epi16(_mm_mullo_epi16(a, x), 8);
}

// mix(v, d, k) = floor((v * k + d * (256 - k)) / 256) = d + floor((v - d) * k / 256),
// taken from the weight times 64: the signed high half of (4 (v - d)) * 64 k
// is exactly floor((v - d) * k / 256), and both factors fit 16 bits.
inline V16 MixBy64(V16 v, V16 d, V16 k64) {
  return _mm_add_epi16(d, _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(v, d), 2), k64));
}
inline V16 Mix(V16 v, V16 d, V16 k) {
  return MixBy64(v, d, _mm_slli_epi16(k, 6));
}

struct OpBase {
  static constexpr bool kReadsRule = false;
  static constexpr bool kKeepsT = false;
  static constexpr bool kSourceTInColour = false;  // the colour's T bytes are Ts
  static constexpr bool kWholePixels = false;      // Pixels() gives T as well
  static constexpr bool kSourceTWeight = false;    // Channels() takes the weights below
  static constexpr int kGroups = 1;                // groups of four pixels a step
  static constexpr bool kUniformSteps = false;     // with SA, uniform steps are short cuts
};

// The source-alpha weight Wf(as) enters as its complement Wc(Ts) =
// 256 - Wf(as): mix(v, d, Wf(as)) = mix(d, v, Wc(Ts)). Computed for four
// pixels at once, times 64, in the colour lanes of each pair; the T lane
// gets weight 0, so mix(d, s, .) carries Ts through unchanged.
inline void SourceTWeights(__m128i s, V16* lo, V16* hi) {
  const __m128i t = _mm_srli_epi32(s, 24);  // 16-bit lanes (T, 0)
  const __m128i k = _mm_slli_epi32(_mm_add_epi32(t, _mm_min_epi16(t, _mm_set1_epi32(1))), 6);
  const __m128i kk = _mm_or_si128(k, _mm_slli_epi32(k, 16));
  *lo = _mm_unpacklo_epi32(kk, k);  // (k, k, k, 0) for pixels 0 and 1
  *hi = _mm_unpackhi_epi32(kk, k);
}

// Operations whose channels are computed pair by pair in 16-bit lanes derive
// from this; Colour() runs Channels() on both pairs of four pixels.
template <class Op>
struct PairOp : OpBase {
  template <bool kSa>
  __m128i Colour(__m128i s, __m128i d, __m128i r) const {
    const Op& op = static_cast<const Op&>(*this);
    V16 w_lo = Zero(), w_hi = Zero();
    if constexpr (kSa && Op::kSourceTWeight) SourceTWeights(s, &w_lo, &w_hi);
    const V16 lo =
        op.template Channels<kSa>(_mm_unpacklo_epi8(s, Zero()), _mm_unpacklo_epi8(d, Zero()),
                                  _mm_unpacklo_epi8(r, Zero()), w_lo);
    const V16 hi =
        op.template Channels<kSa>(_mm_unpackhi_epi8(s, Zero()), _mm_unpackhi_epi8(d, Zero()),
                                  _mm_unpackhi_epi8(r, Zero()), w_hi);
    return _mm_packus_epi16(lo, hi);
  }
};

struct CopyOp : OpBase {
  static constexpr bool kSourceTInColour = true;  // row 0 needs no T patch
  static constexpr bool kUniformSteps = true;
  static constexpr int kGroups = 4;
  explicit CopyOp(const BlitParams&) {}
  template <bool kSa>
  __m128i Colour(__m128i s, __m128i d, __m128i) const {
    if constexpr (kSa) return MixBySourceT(s, d);
    return s;
  }

 private:
  // mix(d, s, Wc(Ts)) per channel, T lanes weighted 0 (so T stays Ts), in
  // 16-bit lanes split by byte parity rather than by pixel: blue and red in
  // one vector, green and T in the other. The weights of the first are the
  // weight in both halves of each pixel's 32 bits, of the second the weight
  // in the lower half alone, so no lane shuffling builds them.
  static __m128i MixBySourceT(__m128i s, __m128i d) {
    const __m128i t = _mm_srli_epi32(s, 24);
    const __m128i k = _mm_slli_epi32(_mm_add_epi32(t, _mm_min_epi16(t, _mm_set1_epi32(1))), 6);
    const __m128i kk = _mm_or_si128(k, _mm_slli_epi32(k, 16));
    const __m128i even = _mm_set1_epi32(0x00FF00FF);
    const V16 br = MixBy64(_mm_and_si128(d, even), _mm_and_si128(s, even), kk);
    const V16 gt = MixBy64(_mm_srli_epi16(d, 8), _mm_srli_epi16(s, 8), k);
    // Every lane holds 0..255: no saturation is needed to rejoin them.
    return _mm_or_si128(br, _mm_slli_epi16(gt, 8));
  }
};

// OFFSET: m256(L, s) up to 256, floor((s * (512 - L) + 255 * (L - 256)) / 256) above.
struct OffsetOp : PairOp<OffsetOp> {
  static constexpr bool kSourceTWeight = true;
  V16 factor, add;
  explicit OffsetOp(const BlitParams& p) {
    const int32_t level = BlitLevel(p);
    factor = Splat16(level <= 256 ? level : 512 - level);
    add = Splat16(level <= 256 ? 0 : 255 * (level - 256));
  }
  template <bool kSa>
  V16 Channels(V16 s, V16 d, V16, V16 w) const {
    const V16 v = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(s, factor), add), 8);
    if constexpr (kSa) return MixBy64(d, v, w);
    return v;
  }
};

// BLEND up to level 256 (above it the call runs OffsetOp).
struct BlendOp : PairOp<BlendOp> {
  V16 level, level64;
  explicit BlendOp(const BlitParams& p)
      : level(Splat16(BlitLevel(p))), level64(Splat16(BlitLevel(p) * 64)) {}
  template <bool kSa>
  V16 Channels(V16 s, V16 d, V16, V16) const {
    if constexpr (kSa) return Mix(s, d, WeightCeil(Mul256(level, Opacity(s))));
    return MixBy64(s, d, level64);
  }
};

// ADD, SUB and XOR: the source scaled by k = L, or k = Wc(m256(L, as)) with
// SA, floor(s * k / 256) (rounded up for SUB), then one byte operation with
// the destination, which needs no unpacking.
template <class Combine, bool kRoundUp>
struct ScaledSourceOp : OpBase {
  V16 level;
  explicit ScaledSourceOp(const BlitParams& p) : level(Splat16(BlitLevel(p))) {}
  template <bool kSa>
  V16 Scaled(V16 s) const {
    V16 k = level;
    if constexpr (kSa) k = WeightCeil(Mul256(level, Opacity(s)));
    V16 product = _mm_mullo_epi16(s, k);
    if constexpr (kRoundUp) product = _mm_add_epi16(product, Splat16(255));
    return _mm_srli_epi16(product, 8);
  }
  template <bool kSa>
  __m128i Colour(__m128i s, __m128i d, __m128i) const {
    const V16 lo = Scaled<kSa>(_mm_unpacklo_epi8(s, Zero()));
    const V16 hi = Scaled<kSa>(_mm_unpackhi_epi8(s, Zero()));
    return Combine::Apply(d, _mm_packus_epi16(lo, hi));
  }
};

// The byte operations; kZeroKeeps: 0 op x = x.
struct Saturate {
  static constexpr bool kZeroKeeps = true;
  static __m128i Apply(__m128i d, __m128i v) { return _mm_adds_epu8(d, v); }
};
struct Subtract {
  static constexpr bool kZeroKeeps = false;
  static __m128i Apply(__m128i d, __m128i v) { return _mm_subs_epu8(d, v); }
};
struct Exclusive {
  static constexpr bool kZeroKeeps = true;
  static __m128i Apply(__m128i d, __m128i v) { return _mm_xor_si128(d, v); }
};

// The same at level 256 without SA, where the scaled source is the source.
// Clearing the T byte on one side lets the operation itself carry the other
// side's T byte (x op 0 = x), which rows 0 and 3 want.
template <class Combine>
struct FullSourceOp : OpBase {
  static constexpr bool kWholePixels = true;
  static constexpr int kGroups = 8;
  explicit FullSourceOp(const BlitParams&) {}
  template <uint32_t kRow>
  __m128i Pixels(__m128i s, __m128i d) const;
};

// BLIT_RULE: a = clamp(r + L - 256); w = a, or floor(a * Wc(as) / 256) with
// SA; mix(s, d, Wc(w)).
struct RuleOp : PairOp<RuleOp> {
  static constexpr bool kReadsRule = true;
  V16 shift;
  explicit RuleOp(const BlitParams& p) : shift(Splat16(BlitLevel(p) - 256)) {}
  template <bool kSa>
  V16 Channels(V16 s, V16 d, V16 r, V16) const {
    V16 w = _mm_add_epi16(BroadcastBlue(r), shift);
    w = _mm_min_epi16(_mm_max_epi16(w, Zero()), Splat16(255));
    if constexpr (kSa) w = Mul256(w, WeightCeil(Opacity(s)));
    return Mix(s, d, WeightCeil(w));
  }
};

// DESTALPHABLEND: w = m256(L, ad), or floor(m256(L, as) * Wf(ad) / 256) with
// SA; mix(s, d, Wc(w)); T stays Td.
struct DestAlphaBlendOp : PairOp<DestAlphaBlendOp> {
  static constexpr bool kKeepsT = true;
  V16 level;
  explicit DestAlphaBlendOp(const BlitParams& p) : level(Splat16(BlitLevel(p))) {}
  template <bool kSa>
  V16 Channels(V16 s, V16 d, V16, V16) const {
    V16 w;
    if constexpr (kSa) {
      w = Mul256(Mul256(level, Opacity(s)), WeightFloor(Opacity(d)));
    } else {
      w = Mul256(level, Opacity(d));
    }
    return Mix(s, d, WeightCeil(w));
  }
};

// The T bytes of four pixels by rule row (other bytes are don't-care).
template <uint32_t kRow>
inline __m128i RowT(__m128i s, __m128i d) {
  if constexpr (kRow == 0) return s;
  if constexpr (kRow == 1) return _mm_subs_epu8(d, _mm_xor_si128(s, _mm_set1_epi8(-1)));
  if constexpr (kRow == 2) return _mm_xor_si128(_mm_subs_epu8(s, d), _mm_set1_epi8(-1));
  return d;
}

// Colour bytes from one vector, T bytes from another.
inline __m128i WithT(__m128i colour, __m128i t) {
  return _mm_or_si128(_mm_andnot_si128(TMask(), colour), _mm_and_si128(TMask(), t));
}

// Masks are applied as the second operand of an AND, which needs no copy of
// the constant in the two-operand instruction form.
template <class Combine>
template <uint32_t kRow>
__m128i FullSourceOp<Combine>::Pixels(__m128i s, __m128i d) const {
  if constexpr (kRow == 0 && Combine::kZeroKeeps) {
    return Combine::Apply(_mm_and_si128(d, ColourMask()), s);
  } else if constexpr (kRow == 0) {
    // SUB: T 255 less Ts is the complement of Ts, and flipping the T byte
    // makes it Ts; the colour bytes are untouched by both.
    return _mm_xor_si128(Combine::Apply(_mm_or_si128(d, TMask()), s), TMask());
  } else if constexpr (kRow == 3) {
    return Combine::Apply(d, _mm_and_si128(s, ColourMask()));
  } else {
    return WithT(Combine::Apply(d, s), RowT<kRow>(s, d));
  }
}

// The T bytes of the row patched into an operation's colour.
template <class Op, uint32_t kRow>
inline __m128i WithRowT(__m128i colour, __m128i s, __m128i d) {
  if constexpr (kRow == 0 && Op::kSourceTInColour) return colour;
  return WithT(colour, Op::kKeepsT ? d : RowT<kRow>(s, d));
}

// Four pixels: colour from the operation, T patched in afterwards.
template <class Op, uint32_t kRow, bool kSa>
inline __m128i Step(const Op& op, __m128i s, __m128i d, __m128i r) {
  if constexpr (Op::kWholePixels) {
    return op.template Pixels<kRow>(s, d);
  } else {
    return WithRowT<Op, kRow>(op.template Colour<kSa>(s, d, r), s, d);
  }
}

enum class Uniform { kMixed, kOpaque, kClear };

// Whether the sources of a step are all opaque (every T 0) or all
// transparent (every T 255).
template <int kGroups>
inline Uniform UniformT(const __m128i* s) {
  __m128i any = s[0], every = s[0];
  for (int g = 1; g < kGroups; ++g) {
    any = _mm_or_si128(any, s[g]);
    every = _mm_and_si128(every, s[g]);
  }
  if ((_mm_movemask_epi8(_mm_cmpeq_epi8(any, Zero())) & 0x8888) == 0x8888) return Uniform::kOpaque;
  if ((_mm_movemask_epi8(_mm_cmpeq_epi8(every, _mm_set1_epi8(-1))) & 0x8888) == 0x8888) {
    return Uniform::kClear;
  }
  return Uniform::kMixed;
}

inline __m128i Load4(const uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void Store4(uint8_t* p, __m128i v) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}
inline __m128i Load2(const uint8_t* p) {
  return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
}
inline void Store2(uint8_t* p, __m128i v) {
  _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
}

// The colour bytes are always masked (the blit makes the mask all ones when
// the channel mask is off); an all-ones mask skips the AND.
template <bool kMasked>
inline __m128i Masked(__m128i s, __m128i mask) {
  return kMasked ? _mm_and_si128(s, mask) : s;
}

// One pair: both pixels are read before either is written.
template <class Op, uint32_t kRow, bool kSa, bool kMasked>
inline void Pair(const Op& op, uint8_t* dst, const uint8_t* src, const uint8_t* rule,
                 __m128i source_mask) {
  constexpr bool kRule = Op::kReadsRule;
  const __m128i s = Masked<kMasked>(Load2(src), source_mask);
  const __m128i d = Load2(dst);
  const __m128i r = kRule ? Load2(rule) : Zero();
  Store2(dst, Step<Op, kRow, kSa>(op, s, d, r));
}

// Steps of kGroups groups of four pixels from x while they fit before
// `end`; every group of a step is read before any of it is written, so the
// caller takes steps only where the row is written at least a step away
// from where it is read. Answers where the steps ended.
// With kAligned the source of every step lies on 16 bytes, and its loads can
// be operands of the arithmetic itself.
template <class Op, uint32_t kRow, bool kSa, bool kMasked, int kGroups, bool kAligned>
inline int32_t Steps(const Op& op, uint8_t* dst, const uint8_t* src, const uint8_t* rule, int32_t x,
                     int32_t end, __m128i source_mask) {
  constexpr bool kRule = Op::kReadsRule;
  for (; x + 4 * kGroups <= end; x += 4 * kGroups) {
    uint8_t* const d0 = dst + 4 * x;
    __m128i s[kGroups], out[kGroups];
#pragma GCC unroll 8
    for (int g = 0; g < kGroups; ++g) {
      const uint8_t* at = src + 4 * (x + 4 * g);
      s[g] = Masked<kMasked>(
          kAligned ? _mm_load_si128(reinterpret_cast<const __m128i*>(at)) : Load4(at), source_mask);
    }
    if constexpr (kSa && Op::kUniformSteps) {
      // A step of opaque sources gives the source, one of transparent
      // sources the destination's colour (the weights 0 and 256 give exactly
      // that): one test a step keeps the blending free of branches.
      const Uniform u = UniformT<kGroups>(s);
      if (u != Uniform::kMixed) {
#pragma GCC unroll 8
        for (int g = 0; g < kGroups; ++g) {
          const __m128i d = Load4(d0 + 16 * g);
          const __m128i colour = u == Uniform::kOpaque ? s[g] : _mm_or_si128(d, TMask());
          out[g] = WithRowT<Op, kRow>(colour, s[g], d);
        }
#pragma GCC unroll 8
        for (int g = 0; g < kGroups; ++g) Store4(d0 + 16 * g, out[g]);
        continue;
      }
    }
#pragma GCC unroll 8
    for (int g = 0; g < kGroups; ++g) {
      const __m128i d = Load4(d0 + 16 * g);
      const __m128i r = kRule ? Load4(rule + 4 * (x + 4 * g)) : Zero();
      out[g] = Step<Op, kRow, kSa>(op, s[g], d, r);
    }
#pragma GCC unroll 8
    for (int g = 0; g < kGroups; ++g) Store4(d0 + 16 * g, out[g]);
  }
  return x;
}

template <class Op, uint32_t kRow, bool kSa, bool kMasked>
void Rows(const Op& op, const RowArgs& a, uint32_t mask) {
  const __m128i source_mask = _mm_set1_epi32(static_cast<int32_t>(mask | 0xFF000000u));
  constexpr bool kRule = Op::kReadsRule;
  constexpr int kGroups = Op::kGroups;
  const int32_t even = a.width & ~1;
  for (int32_t y = 0; y < a.height; ++y) {
    uint8_t* dst = a.DstRow(y);
    const uint8_t* src = a.SrcRow(y);
    const uint8_t* rule = kRule ? a.RuleRow(y) : nullptr;
    int32_t x = 0;
    // Wide steps, unless the row is written less than a step to the right
    // of where it is read (a picture moved onto itself): a later pair must
    // then see what an earlier one wrote.
    const uintptr_t gap = reinterpret_cast<uintptr_t>(dst) - reinterpret_cast<uintptr_t>(src);
    if (kGroups > 1 && (gap == 0 || gap >= 16 * kGroups)) {
      x = reinterpret_cast<uintptr_t>(src) % 16 == 0
              ? Steps<Op, kRow, kSa, kMasked, kGroups, true>(op, dst, src, rule, x, even,
                                                             source_mask)
              : Steps<Op, kRow, kSa, kMasked, kGroups, false>(op, dst, src, rule, x, even,
                                                              source_mask);
    }
    if (gap == 0 || gap >= 16) {
      x = Steps<Op, kRow, kSa, kMasked, 1, false>(op, dst, src, rule, x, even, source_mask);
    }
    for (; x < even; x += 2) {
      Pair<Op, kRow, kSa, kMasked>(op, dst + 4 * x, src + 4 * x, kRule ? rule + 4 * x : nullptr,
                                   source_mask);
    }
  }
}

template <class Op, uint32_t kRow>
void Blit(uint8_t* dst, const uint8_t* src, const uint8_t* rule, int32_t width, const BlitParams& p,
          ptrdiff_t dst_pitch, ptrdiff_t src_pitch, ptrdiff_t rule_pitch, int32_t height) {
  if (width < 2) return;
  const RowArgs a =
      RowArgs{dst, src, rule, width, dst_pitch, src_pitch, rule_pitch, height}.Ascending(
          Op::kReadsRule);
  const Op op(p);
  const bool sa = p.flags & kBlitSourceAlpha;
  const bool masked = (p.channel_mask | 0xFF000000u) != 0xFFFFFFFFu;
  auto* rows = sa ? (masked ? &Rows<Op, kRow, true, true> : &Rows<Op, kRow, true, false>)
                  : (masked ? &Rows<Op, kRow, false, true> : &Rows<Op, kRow, false, false>);
  rows(op, a, p.channel_mask);
}

// The copy in row 0 without SA and with every colour bit kept moves whole
// pixels.
void BlitCopyMmx(uint8_t* dst, const uint8_t* src, const uint8_t* rule, int32_t width,
                 const BlitParams& p, ptrdiff_t dst_pitch, ptrdiff_t src_pitch,
                 ptrdiff_t rule_pitch, int32_t height) {
  if ((p.flags & kBlitSourceAlpha) || (p.channel_mask | 0xFF000000u) != 0xFFFFFFFFu) {
    Blit<CopyOp, 0>(dst, src, rule, width, p, dst_pitch, src_pitch, rule_pitch, height);
    return;
  }
  raster_detail::CopyRows({dst, src, rule, width & ~1, dst_pitch, src_pitch, rule_pitch, height},
                          2);
}

// ADD, SUB and XOR at level 256 without SA take the byte form.
template <class Combine, bool kRoundUp, uint32_t kRow>
void BlitScaled(uint8_t* dst, const uint8_t* src, const uint8_t* rule, int32_t width,
                const BlitParams& p, ptrdiff_t dst_pitch, ptrdiff_t src_pitch, ptrdiff_t rule_pitch,
                int32_t height) {
  const bool full = BlitLevel(p) == 256 && !(p.flags & kBlitSourceAlpha);
  auto* form =
      full ? &Blit<FullSourceOp<Combine>, kRow> : &Blit<ScaledSourceOp<Combine, kRoundUp>, kRow>;
  form(dst, src, rule, width, p, dst_pitch, src_pitch, rule_pitch, height);
}

template <uint32_t kRow>
void BlitBlend(uint8_t* dst, const uint8_t* src, const uint8_t* rule, int32_t width,
               const BlitParams& p, ptrdiff_t dst_pitch, ptrdiff_t src_pitch, ptrdiff_t rule_pitch,
               int32_t height) {
  auto* form = BlitLevel(p) > 256 ? &Blit<OffsetOp, kRow> : &Blit<BlendOp, kRow>;
  form(dst, src, rule, width, p, dst_pitch, src_pitch, rule_pitch, height);
}

template <uint32_t kRow>
constexpr void FillRow(BlitTable& t) {
  constexpr uint32_t base = kRow << 4;
  t[base + kBlitCopy] = kRow == 0 ? &BlitCopyMmx : &Blit<CopyOp, kRow>;
  t[base + kBlitOffset] = &Blit<OffsetOp, kRow>;
  t[base + kBlitBlend] = &BlitBlend<kRow>;
  t[base + kBlitAdd] = &BlitScaled<Saturate, false, kRow>;
  t[base + kBlitSub] = &BlitScaled<Subtract, true, kRow>;
  t[base + kBlitRule] = &Blit<RuleOp, kRow>;
  // The hard-edged rule has no two-pixel form: the blit runs its plain form
  // in both modes.
  t[base + kBlitXor] = &BlitScaled<Exclusive, false, kRow>;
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

constinit const BlitTable Blit32MmxTable = MakeTable();

}  // namespace vesqua::graphics

#else  // no SSE2: the plain forms do everything

namespace vesqua::graphics {
constinit const BlitTable Blit32MmxTable{};
}  // namespace vesqua::graphics

#endif

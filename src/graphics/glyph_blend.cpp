// The coverage blend of 4 x 4 oversampled glyphs into 32-bit pixels.
#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "graphics/glyph_drawing.h"
#include "platform/pixel_blend.h"

namespace vesqua::graphics {
namespace {

using platform::BlendLanes;
using platform::Div255;
using platform::Lanes;
using platform::LanesToPixel;
using platform::PixelLanes;

// One pixel with coverage c (0..255, 0 leaving it alone); `color` is the
// colour in lanes. Branch-free, since glyph coverage has no pattern a
// branch predictor could learn.
inline void BlendPixel(uint8_t* p, uint64_t color, uint32_t c, int mode) {
  uint32_t old;
  std::memcpy(&old, p, 4);
  const uint32_t t = old >> 24;
  const uint32_t k = mode ? c : std::min<uint32_t>(255, t + c);
  const uint32_t opacity = Div255((255 - c) * (255 - t) + c * 255);
  const uint32_t blended = LanesToPixel(BlendLanes(PixelLanes(old), color, k)) | (255 - opacity)
                                                                                     << 24;
  const uint32_t out = c ? blended : old;
  std::memcpy(p, &out, 4);
}

// The coverage of one destination pixel: its 16 samples summed, cut to
// 255 so that samples other than 0 and 15 cannot overflow the weights.
inline uint32_t BlockSum(const uint8_t* g, ptrdiff_t glyph_stride) {
  uint32_t c = 0;
  for (int sy = 0; sy < 4; ++sy, g += glyph_stride) c += g[0] + g[1] + g[2] + g[3];
  return std::min<uint32_t>(c, 255);
}

#if defined(__x86_64__) && defined(__GNUC__)
#define VESQUA_GLYPH_AVX2 1
// The same arithmetic eight pixels at a time, for processors with AVX2
// (chosen at run time: the build's baseline has no AVX2).
__attribute__((target("avx2"))) inline __m256i Div255x16(__m256i x) {
  const __m256i one = _mm256_set1_epi16(1);
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(x, one), _mm256_srli_epi16(x, 8)), 8);
}

__attribute__((target("avx2"))) inline __m256i BlendFour256(__m256i old, __m256i color, __m256i k,
                                                            __m256i c) {
  const __m256i t_lane = _mm256_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0);
  const __m256i full = _mm256_set1_epi16(255);
  const __m256i w = _mm256_blendv_epi8(k, c, t_lane);
  const __m256i from = _mm256_blendv_epi8(old, _mm256_sub_epi16(full, old), t_lane);
  const __m256i sum = _mm256_add_epi16(_mm256_mullo_epi16(from, _mm256_sub_epi16(full, w)),
                                       _mm256_mullo_epi16(color, w));
  const __m256i blended = Div255x16(sum);
  return _mm256_blendv_epi8(blended, _mm256_sub_epi16(full, blended), t_lane);
}

// Eight pixels at `p` by the coverages c[0..7].
__attribute__((target("avx2"))) inline void BlendEight(uint8_t* p, __m256i color,
                                                       const uint8_t c[8], int mode) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  uint64_t packed;
  std::memcpy(&packed, c, 8);
  // Coverage 32-bit per pixel 0..7, then each in the four 16-bit lanes of its
  // pixel in the order the unpacks below give (0, 1 | 4, 5 and 2, 3 | 6, 7).
  const __m256i per_pixel = _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<int64_t>(packed)));
  const __m256i cov16 = _mm256_or_si256(per_pixel, _mm256_slli_epi32(per_pixel, 16));
  const __m256i cov_lo = _mm256_unpacklo_epi32(cov16, cov16);
  const __m256i cov_hi = _mm256_unpackhi_epi32(cov16, cov16);
  // per_pixel holds pixels 0-3 in the low lane and 4-7 in the high one, as
  // the pixels do: unpacklo gives 0, 1 | 4, 5, unpackhi 2, 3 | 6, 7.
  const __m256i old_lo = _mm256_unpacklo_epi8(old, zero), old_hi = _mm256_unpackhi_epi8(old, zero);
  __m256i k_lo = cov_lo, k_hi = cov_hi;
  if (!mode) {
    const __m256i full = _mm256_set1_epi16(255);
    const __m256i t_lo = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(old_lo, 0xFF), 0xFF);
    const __m256i t_hi = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(old_hi, 0xFF), 0xFF);
    k_lo = _mm256_min_epi16(_mm256_add_epi16(t_lo, cov_lo), full);
    k_hi = _mm256_min_epi16(_mm256_add_epi16(t_hi, cov_hi), full);
  }
  const __m256i out = _mm256_packus_epi16(BlendFour256(old_lo, color, k_lo, cov_lo),
                                          BlendFour256(old_hi, color, k_hi, cov_hi));
  const __m256i keep = _mm256_cmpeq_epi32(per_pixel, zero);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_blendv_epi8(out, old, keep));
}

template <typename Coverage>
__attribute__((target("avx2"))) void BlendRowsAvx2(uint8_t* pixels, ptrdiff_t stride,
                                                   int32_t columns, int32_t rows, uint32_t color,
                                                   int mode, Coverage at) {
  const int16_t b = static_cast<int16_t>(color >> 16 & 0xFF);
  const int16_t g = static_cast<int16_t>(color >> 8 & 0xFF);
  const int16_t r = static_cast<int16_t>(color & 0xFF);
  const __m256i color_lanes =
      _mm256_set_epi16(255, r, g, b, 255, r, g, b, 255, r, g, b, 255, r, g, b);
  for (int32_t row = 0; row < rows; ++row) {
    uint8_t* p = pixels + row * stride;
    int32_t col = 0;
    for (; col + 8 <= columns; col += 8, p += 32) {
      uint8_t c[8];
      uint32_t any = 0;
      for (int i = 0; i < 8; ++i) any |= c[i] = static_cast<uint8_t>(at(row, col + i));
      if (any) BlendEight(p, color_lanes, c, mode);
    }
    if (col == columns) continue;
    // The last one to seven pixels through a copy, the missing coverage 0.
    const int32_t rest = columns - col;
    uint8_t c[8] = {};
    uint8_t tail[32] = {};  // the lanes past the row blend zeros, then go unused
    for (int32_t i = 0; i < rest; ++i) c[i] = static_cast<uint8_t>(at(row, col + i));
    std::memcpy(tail, p, static_cast<size_t>(rest) * 4);
    BlendEight(tail, color_lanes, c, mode);
    std::memcpy(p, tail, static_cast<size_t>(rest) * 4);
  }
}
#endif

// Blends `color` (0x00BBGGRR) over columns x rows pixels, each by the
// coverage `at`(row, column) answers.
template <typename Coverage>
void BlendRows(uint8_t* pixels, ptrdiff_t stride, int32_t columns, int32_t rows, uint32_t color,
               int mode, Coverage at) {
#if defined(VESQUA_GLYPH_AVX2)
  if (__builtin_cpu_supports("avx2")) {
    BlendRowsAvx2(pixels, stride, columns, rows, color, mode, at);
    return;
  }
#endif
  const uint64_t channel = Lanes(color >> 16 & 0xFF, color >> 8 & 0xFF, color & 0xFF);
  for (int32_t row = 0; row < rows; ++row) {
    uint8_t* p = pixels + row * stride;
    for (int32_t col = 0; col < columns; ++col, p += 4) BlendPixel(p, channel, at(row, col), mode);
  }
}

}  // namespace

void BlendOversampledGlyph32(uint8_t* pixels, ptrdiff_t stride, const uint8_t* glyph,
                             ptrdiff_t glyph_stride, int32_t columns, int32_t rows, uint32_t color,
                             int mode) {
  BlendRows(pixels, stride, columns, rows, color, mode, [=](int32_t row, int32_t col) {
    return BlockSum(glyph + row * 4 * glyph_stride + col * 4, glyph_stride);
  });
}

void BlendCoverage32(uint8_t* pixels, ptrdiff_t stride, const uint8_t* coverage,
                     ptrdiff_t coverage_stride, int32_t columns, int32_t rows, uint32_t color,
                     int mode) {
  BlendRows(pixels, stride, columns, rows, color, mode, [=](int32_t row, int32_t col) {
    return uint32_t{coverage[row * coverage_stride + col]};
  });
}

void SumOversampledGlyph(const uint8_t* glyph, ptrdiff_t glyph_stride, int32_t columns,
                         int32_t rows, uint8_t* coverage, ptrdiff_t coverage_stride) {
  for (int32_t row = 0; row < rows; ++row) {
    const uint8_t* g = glyph + row * 4 * glyph_stride;
    uint8_t* out = coverage + row * coverage_stride;
    int32_t col = 0;
#if defined(__SSE2__)
    // Four blocks at a time: the four sample rows summed in 16 bits, then
    // each block's four columns.
    const __m128i zero = _mm_setzero_si128(), ones = _mm_set1_epi16(1);
    for (; col + 4 <= columns; col += 4, g += 16) {
      __m128i lo = zero, hi = zero;
      for (int sy = 0; sy < 4; ++sy) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(g + sy * glyph_stride));
        lo = _mm_add_epi16(lo, _mm_unpacklo_epi8(v, zero));
        hi = _mm_add_epi16(hi, _mm_unpackhi_epi8(v, zero));
      }
      // Pairs of columns, then pairs of pairs: one sum per block.
      const __m128i pairs_lo = _mm_madd_epi16(lo, ones), pairs_hi = _mm_madd_epi16(hi, ones);
      const __m128i packed = _mm_packs_epi32(pairs_lo, pairs_hi);  // at most 2040, no saturation
      const __m128i blocks = _mm_madd_epi16(packed, ones);
      const __m128i cut = _mm_packus_epi16(_mm_packs_epi32(blocks, zero), zero);
      const uint32_t four = static_cast<uint32_t>(_mm_cvtsi128_si32(cut));
      std::memcpy(out + col, &four, 4);
    }
#endif
    for (; col < columns; ++col, g += 4) out[col] = static_cast<uint8_t>(BlockSum(g, glyph_stride));
  }
}

}  // namespace vesqua::graphics

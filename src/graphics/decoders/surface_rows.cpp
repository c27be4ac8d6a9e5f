// Sample rows into surface pixels: byte shuffles of four pixels a step where
// the processor has them, a plain loop for the rest.
#include "graphics/detail/surface_rows.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VESQUA_SHUFFLE_ROWS 1
#endif

namespace vesqua::graphics::detail {
namespace {

#if VESQUA_SHUFFLE_ROWS
bool HaveShuffle() {
  return __builtin_cpu_supports("ssse3");
}

// Four pixels a step; each step reads 16 bytes from 12 pixels' worth, so
// it stops where those would pass the row's end. Answers the pixels done.
__attribute__((target("ssse3"))) uint32_t RgbSteps(const uint8_t* rgb, uint8_t* dst,
                                                   uint32_t width) {
  const __m128i order = _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1);
  uint32_t x = 0;
  for (; 3 * uint64_t{x} + 16 <= 3 * uint64_t{width}; x += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rgb + 3 * x));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * x), _mm_shuffle_epi8(s, order));
  }
  return x;
}

__attribute__((target("ssse3"))) uint32_t RgbaSteps(const uint8_t* rgba, uint8_t* dst,
                                                    uint32_t width) {
  const __m128i order = _mm_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
  const __m128i t = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
  uint32_t x = 0;
  for (; x + 4 <= width; x += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rgba + 4 * x));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * x),
                     _mm_xor_si128(_mm_shuffle_epi8(s, order), t));
  }
  return x;
}
#else
bool HaveShuffle() {
  return false;
}
uint32_t RgbSteps(const uint8_t*, uint8_t*, uint32_t) {
  return 0;
}
uint32_t RgbaSteps(const uint8_t*, uint8_t*, uint32_t) {
  return 0;
}
#endif

}  // namespace

void RgbToSurfaceRow(const uint8_t* rgb, uint8_t* dst, uint32_t width) {
  for (uint32_t x = HaveShuffle() ? RgbSteps(rgb, dst, width) : 0; x < width; ++x) {
    dst[4 * x] = rgb[3 * x + 2];
    dst[4 * x + 1] = rgb[3 * x + 1];
    dst[4 * x + 2] = rgb[3 * x];
    dst[4 * x + 3] = 0;
  }
}

void RgbaToSurfaceRow(const uint8_t* rgba, uint8_t* dst, uint32_t width) {
  for (uint32_t x = HaveShuffle() ? RgbaSteps(rgba, dst, width) : 0; x < width; ++x) {
    dst[4 * x] = rgba[4 * x + 2];
    dst[4 * x + 1] = rgba[4 * x + 1];
    dst[4 * x + 2] = rgba[4 * x];
    dst[4 * x + 3] = static_cast<uint8_t>(255 - rgba[4 * x + 3]);
  }
}

void IndexToSurfaceRow(const uint8_t* index, const uint32_t* table, uint8_t* dst, uint32_t width) {
  for (uint32_t x = 0; x < width; ++x) std::memcpy(dst + 4 * x, &table[index[x]], 4);
}

}  // namespace vesqua::graphics::detail

// Rectangle fills: a pixel loop and a wide-store loop.
#include "graphics/raster/fill_rect.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vesqua::graphics {

void FillRect32(uint8_t* first, int32_t width, ptrdiff_t pitch, uint32_t value, int32_t height) {
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = first + static_cast<ptrdiff_t>(y) * pitch;
    // Copying bytes needs no aligned row address, whatever pointer and pitch the caller gives.
    for (int32_t x = 0; x < width; ++x) std::memcpy(row + 4 * x, &value, 4);
  }
}

void FillRect32Mmx(uint8_t* first, int32_t width, ptrdiff_t pitch, uint32_t value, int32_t height) {
  const int32_t even = width & ~1;
  // Both halves are equal, so byte order cannot swap the pixels.
  const uint64_t pair = value | (static_cast<uint64_t>(value) << 32);
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* row = first + static_cast<ptrdiff_t>(y) * pitch;
    int32_t x = 0;
#if defined(__SSE2__)
    const __m128i four = _mm_set1_epi32(static_cast<int32_t>(value));
    for (; x + 4 <= even; x += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 4 * x), four);
#endif
    // Width 7 gives even = 6: one 16-byte store fills columns 0 to 3, this loop 4 and 5; without
    // SSE2 it does all six.
    for (; x < even; x += 2) std::memcpy(row + 4 * x, &pair, 8);
  }
}

}  // namespace vesqua::graphics

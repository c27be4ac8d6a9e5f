// The coverage blend of 4 x 4 oversampled glyphs into 32-bit pixels.
#include <algorithm>

#include "graphics/glyph_drawing.h"

namespace vesqua::graphics {

void BlendOversampledGlyph32(uint8_t* pixels, ptrdiff_t stride, const uint8_t* glyph,
                             ptrdiff_t glyph_stride, int32_t columns, int32_t rows, uint32_t color,
                             int mode) {
  const uint32_t channel[3] = {color >> 16 & 0xFF, color >> 8 & 0xFF, color & 0xFF};  // b, g, r
  for (int32_t row = 0; row < rows; ++row) {
    uint8_t* p = pixels + row * stride;
    const uint8_t* g = glyph + row * 4 * glyph_stride;
    for (int32_t col = 0; col < columns; ++col, p += 4, g += 4) {
      uint32_t c = 0;
      for (int sy = 0; sy < 4; ++sy) {
        const uint8_t* s = g + sy * glyph_stride;
        c += s[0] + s[1] + s[2] + s[3];
      }
      if (c == 0) continue;
      c = std::min<uint32_t>(c, 255);  // samples other than 0 and 15 must not overflow
      const uint32_t t = p[3];
      const uint32_t k = mode ? c : std::min<uint32_t>(255, t + c);
      for (int i = 0; i < 3; ++i)
        p[i] = static_cast<uint8_t>((p[i] * (255 - k) + k * channel[i]) / 255);
      const uint32_t opacity = ((255 - c) * (255 - t) + c * 255) / 255;
      p[3] = static_cast<uint8_t>(255 - opacity);
    }
  }
}

}  // namespace vesqua::graphics

// The coverage blend of 4 x 4 oversampled glyphs into 32-bit pixels.
#include <algorithm>
#include <cstring>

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

// Blends `color` (0x00BBGGRR) over columns x rows pixels, each by the
// coverage `at`(row, column) answers.
template <typename Coverage>
void BlendRows(uint8_t* pixels, ptrdiff_t stride, int32_t columns, int32_t rows, uint32_t color,
               int mode, Coverage at) {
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
    for (int32_t col = 0; col < columns; ++col, g += 4) {
      out[col] = static_cast<uint8_t>(BlockSum(g, glyph_stride));
    }
  }
}

}  // namespace vesqua::graphics

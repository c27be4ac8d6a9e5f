// The surface strip target.
#include "scene/strip_target.h"

#include <algorithm>
#include <cstring>

namespace vesqua::scene {

// Cuts a strip to the surface's bounds and copies what remains row by row; a surface that is not
// 32-bit, or a strip wholly outside, is passed over silently.
SurfaceStripTarget::SurfaceStripTarget(graphics::Surface* surface)
    : surface_(base::ShareRef(surface)) {}

void SurfaceStripTarget::CopyStrip(int32_t x, int32_t y, int32_t w, int32_t h,
                                   const uint8_t* top_row, ptrdiff_t stride) {
  graphics::Surface* s = surface_.get();
  if (!s || s->BitCount() != 32 || !top_row || w <= 0 || h <= 0) return;
  const base::Rect& b = s->Bounds();
  const int64_t left = std::max<int64_t>(x, b.left), top = std::max<int64_t>(y, b.top);
  const int64_t right = std::min<int64_t>(int64_t{x} + w, b.right);
  const int64_t bottom = std::min<int64_t>(int64_t{y} + h, b.bottom);
  if (right <= left || bottom <= top) return;
  const size_t bytes = static_cast<size_t>(right - left) * 4;
  for (int64_t row = top; row < bottom; ++row) {
    // With bounds from 0 and a strip at (-3, 8), column 0 of screen row 10 starts 2 strides and 12
    // bytes past `top_row`.
    const uint8_t* from = top_row + (row - y) * stride + (left - x) * 4;
    std::memcpy(s->PixelAt(static_cast<int32_t>(left), static_cast<int32_t>(row)), from, bytes);
  }
}

}  // namespace vesqua::scene

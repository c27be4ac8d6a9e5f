// The 32-bit surface: construction and the two-pass rescale.
#include "graphics/surface32.h"

#include "base/ref.h"

namespace vesqua::graphics {
namespace {

// Scales `area` of `src` along one axis (columns or rows) to `size` pixels
// into a new surface: the nearest pixel when growing, the mean of the
// covered pixels when shrinking. Null when the surface cannot be made.
base::Ref<Surface> ScaleAxis(Surface& src, const base::Rect& area, int32_t size, bool columns) {
  const int32_t w = area.right - area.left, h = area.bottom - area.top;
  const int32_t out_w = columns ? size : w, out_h = columns ? h : size;
  const int64_t n = columns ? w : h;  // source pixels along the axis
  base::Ref<Surface> out = base::AdoptRef(CreateSurface(32));
  if (!out || !out->Create(out_w, out_h)) return nullptr;
  for (int32_t y = 0; y < out_h; ++y) {
    uint8_t* dst = out->PixelAt(0, y);
    for (int32_t x = 0; x < out_w; ++x, dst += 4) {
      const int64_t i = columns ? x : y;
      const int64_t first = i * n / size;
      const int64_t end = size > n ? first + 1 : (i + 1) * n / size;
      uint32_t sum[4] = {};
      for (int64_t k = first; k < end; ++k) {
        const uint8_t* p = columns ? src.PixelAt(area.left + static_cast<int32_t>(k), area.top + y)
                                   : src.PixelAt(area.left + x, area.top + static_cast<int32_t>(k));
        for (int c = 0; c < 4; ++c) sum[c] += p[c];
      }
      for (int c = 0; c < 4; ++c) dst[c] = static_cast<uint8_t>(sum[c] / (end - first));
    }
  }
  return out;
}

bool Inside(const base::Rect& r, const base::Rect& bounds) {
  return r.left >= bounds.left && r.top >= bounds.top && r.right <= bounds.right &&
         r.bottom <= bounds.bottom;
}

}  // namespace

Surface32::Surface32() : Surface(32), scratch_(new uint8_t[kScratchSize]()) {}

Surface32::~Surface32() = default;

void Surface32::StretchBlt(const base::Rect& dest, Surface* source, const base::Rect& source_rect) {
  const int64_t dw = int64_t{dest.right} - dest.left, dh = int64_t{dest.bottom} - dest.top;
  const int64_t sw = int64_t{source_rect.right} - source_rect.left;
  const int64_t sh = int64_t{source_rect.bottom} - source_rect.top;
  if (!source || source->BitCount() != 32 || dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0 ||
      !Inside(source_rect, source->Bounds())) {
    return;
  }
  const base::Ref<Surface> columns =
      dw == sw ? base::AdoptRef(source->Duplicate(kDuplicateCopy, &source_rect))
               : ScaleAxis(*source, source_rect, static_cast<int32_t>(dw), true);
  if (!columns) return;
  const base::Ref<Surface> rows =
      dh == sh ? columns : ScaleAxis(*columns, columns->Bounds(), static_cast<int32_t>(dh), false);
  if (rows) Blt(dest.left, dest.top, rows.get(), nullptr, nullptr, nullptr);
}

}  // namespace vesqua::graphics

// The retained window picture: strip copies, the dirty union and saving.
#include "platform/window_canvas.h"

#include <algorithm>
#include <cstring>

#include "platform/png_file.h"

namespace vesqua::platform {

// Keeps a whole picture in memory and tracks which part of it has changed. CopyStrip and Fill clip
// to the picture, write the pixels and widen one dirty rectangle; Present passes that rectangle to
// the presenter and starts a new one. SavePng reads the same pixels and leaves the dirty state
// alone.
WindowCanvas::WindowCanvas(int32_t width, int32_t height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)) {
  pixels_.assign(Stride() * static_cast<size_t>(height_), 0);
}

void WindowCanvas::CopyStrip(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* top_row,
                             ptrdiff_t stride) {
  if (!top_row || w <= 0 || h <= 0) return;
  // In 64 bits: a rectangle from outside may lie far off the canvas.
  const int64_t right = int64_t{x} + w, bottom = int64_t{y} + h;
  // Only the far edges are capped here; Clip raises a negative left or top to 0.
  const IntRect area = Clip({x, y, static_cast<int32_t>(std::min<int64_t>(right, width_)),
                             static_cast<int32_t>(std::min<int64_t>(bottom, height_))});
  if (area.Empty()) return;
  const size_t bytes = static_cast<size_t>(area.Width()) * 4;
  for (int32_t row = area.top; row < area.bottom; ++row) {
    // Skips the source pixels that clipping cut off: x = -3 gives area.left = 0, so reading starts
    // 12 bytes into the row.
    const uint8_t* from = top_row + static_cast<ptrdiff_t>(row - y) * stride +
                          static_cast<ptrdiff_t>(area.left - x) * 4;
    std::memcpy(
        pixels_.data() + static_cast<size_t>(row) * Stride() + static_cast<size_t>(area.left) * 4,
        from, bytes);
  }
  dirty_ = dirty_.Union(area);
}

void WindowCanvas::Fill(const IntRect& rect, uint32_t colour) {
  const IntRect area = Clip(rect);
  if (area.Empty()) return;
  // 0x00112233 is stored as the bytes 33, 22, 11, 0 (hex); the colour's top byte is dropped.
  const uint8_t bgrx[4] = {static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8),
                           static_cast<uint8_t>(colour >> 16), 0};
  for (int32_t row = area.top; row < area.bottom; ++row) {
    uint8_t* p =
        pixels_.data() + static_cast<size_t>(row) * Stride() + static_cast<size_t>(area.left) * 4;
    for (int32_t i = 0; i < area.Width(); ++i, p += 4) std::memcpy(p, bgrx, 4);
  }
  dirty_ = dirty_.Union(area);
}

void WindowCanvas::Present() {
  // Reset before the call, so a change marked while the presenter runs is kept for the next
  // present.
  const IntRect dirty = dirty_;
  dirty_ = {};
  if (presenter_) presenter_->PresentCanvas(*this, dirty);
}

bool WindowCanvas::SavePng(std::string_view path) const {
  std::vector<uint8_t> rgb(static_cast<size_t>(width_) * height_ * 3);
  uint8_t* out = rgb.data();
  for (const uint8_t* p = pixels_.data(); p != pixels_.data() + pixels_.size(); p += 4) {
    *out++ = p[2];
    *out++ = p[1];
    *out++ = p[0];
  }
  return WritePngFile(path, width_, height_, PngPixels::kRgb, rgb.data(),
                      static_cast<size_t>(width_) * 3);
}

}  // namespace vesqua::platform

// The picture the player sees: a retained W x H image of 32-bit pixels
// (blue, green, red, one ignored byte) that strips are copied into and that
// stays until overwritten, shown by its window once per frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/int_rect.h"

namespace vesqua::platform {

class WindowCanvas;

// The window behind a canvas.
class CanvasPresenter {
 public:
  virtual ~CanvasPresenter() = default;
  // Shows the canvas; `dirty` is the part that changed since the last
  // present (empty when nothing did).
  virtual void PresentCanvas(const WindowCanvas& canvas, const IntRect& dirty) = 0;
};

class WindowCanvas {
 public:
  // A black picture; sizes below 1 count as 1.
  WindowCanvas(int32_t width, int32_t height);

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  // Rows top-down, Stride() bytes apart, 4 bytes a pixel: B, G, R, ignored.
  const uint8_t* Pixels() const { return pixels_.data(); }
  size_t Stride() const { return static_cast<size_t>(width_) * 4; }
  const uint8_t* PixelAt(int32_t x, int32_t y) const {
    return pixels_.data() + static_cast<size_t>(y) * Stride() + static_cast<size_t>(x) * 4;
  }

  // Copies a w x h strip of 32-bit pixels to x, y: its top row starts at
  // `top_row` and each next row lies `stride` bytes further (negative for a
  // picture stored bottom-up). The parts outside the canvas are dropped.
  void CopyStrip(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* top_row,
                 ptrdiff_t stride);
  // Fills a rectangle with 0x00RRGGBB (clipped).
  void Fill(const IntRect& rect, uint32_t colour);

  // The union of what changed since the last present.
  const IntRect& Dirty() const { return dirty_; }
  // Marks the whole picture changed (the window lost what it showed).
  void Invalidate() { dirty_ = {0, 0, width_, height_}; }
  // Hands the picture and what changed to the presenter, then forgets the
  // change. Without a presenter only the change is forgotten.
  void Present();
  void SetPresenter(CanvasPresenter* presenter) { presenter_ = presenter; }

  // Writes the picture as an RGB PNG at the engine path; false on failure.
  bool SavePng(std::string_view path) const;

 private:
  IntRect Clip(const IntRect& rect) const { return rect.Intersect({0, 0, width_, height_}); }

  int32_t width_;
  int32_t height_;
  std::vector<uint8_t> pixels_;
  IntRect dirty_;
  CanvasPresenter* presenter_ = nullptr;
};

}  // namespace vesqua::platform

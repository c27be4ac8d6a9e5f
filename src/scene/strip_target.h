// Where the screen root's rendered strips go: the window canvas, a surface
// (for captures), or a test's recorder.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/ref.h"
#include "graphics/surface.h"

namespace vesqua::scene {

class StripTarget {
 public:
  virtual ~StripTarget() = default;
  // Copies a w x h block of 32-bit pixels (blue, green, red, T) to (x, y) in
  // screen coordinates. `top_row` is the block's top row; `stride` the signed
  // byte distance to the row below (negative for a bottom-up picture). The
  // pixels are valid only during the call.
  virtual void CopyStrip(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* top_row,
                         ptrdiff_t stride) = 0;
};

// Copies strips into a 32-bit surface, byte for byte (T included), cut to its
// bounds. Holds a reference to the surface.
class SurfaceStripTarget : public StripTarget {
 public:
  explicit SurfaceStripTarget(graphics::Surface* surface);

  void CopyStrip(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* top_row,
                 ptrdiff_t stride) override;

  graphics::Surface* Surface() const { return surface_.get(); }

 private:
  base::Ref<graphics::Surface> surface_;
};

}  // namespace vesqua::scene

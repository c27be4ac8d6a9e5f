// A surface's pixels as RGBA bytes, the form ImageMagick's "rgba:-" output
// and the picture comparisons of the suites share.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/surface.h"

namespace vesqua::test {

// R, G, B, A per pixel (alpha = 255 - T), top row first.
inline std::string SurfaceRgba(graphics::Surface& s) {
  std::string out;
  for (int32_t y = 0; y < s.Bounds().bottom; ++y) {
    for (int32_t x = 0; x < s.Bounds().right; ++x) {
      const uint8_t* p = s.PixelAt(x, y);
      out += {static_cast<char>(p[2]), static_cast<char>(p[1]), static_cast<char>(p[0]),
              static_cast<char>(255 - p[3])};
    }
  }
  return out;
}

}  // namespace vesqua::test

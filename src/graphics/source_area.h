// The placed source area of a picture: which part of a surface is shown, at
// what size, around which hot spot.
#pragma once

#include <cstdint>

#include "base/rect.h"

namespace vesqua::graphics {

struct SourceArea {
  uint16_t width = 0;  // display size on screen
  uint16_t height = 0;
  int16_t hot_x = 0;  // subtracted from the screen position
  int16_t hot_y = 0;
  base::Rect rect;  // the part of the surface shown
  uint32_t reserved = 0;
};

}  // namespace vesqua::graphics

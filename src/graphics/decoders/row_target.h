// Where a decoder puts a picture's rows when it decodes straight into a
// caller's pixels (a surface's rows, say) rather than into a packed DIB.
#pragma once

#include <cstdint>

namespace vesqua::graphics {

struct RowTarget {
  // Called once with the picture's size, before any row is written: answers
  // the top row and sets the signed distance in bytes to the next row, or
  // answers null to refuse. Must not throw (it runs inside the decode).
  uint8_t* (*begin)(void* context, uint32_t width, uint32_t height, int64_t* stride);
  void* context;
  // Pixels of blue, green, red and T (255 - alpha; 0 for opaque pictures);
  // else blue, green, red.
  bool four_bytes;
};

}  // namespace vesqua::graphics

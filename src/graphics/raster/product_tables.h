// The two constant product tables the plain raster operations look up:
// floor(a * x / 255) and floor(a * x / 256).
#pragma once

#include <cstdint>

namespace vesqua::graphics {

struct ProductTables {
  uint8_t m255[256][256];  // m255[a][x] = floor(a * x / 255), a and x in 0..255
  uint8_t m256[257][256];  // m256[a][x] = floor(a * x / 256), a in 0..256 (row 256 is x)
};

// Built at compile time; constant data of the program.
extern const ProductTables kProducts;

}  // namespace vesqua::graphics

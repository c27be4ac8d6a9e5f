// Builds the product tables at compile time, so they are constant data.
#include "graphics/raster/product_tables.h"

namespace vesqua::graphics {
namespace {

constexpr ProductTables MakeProducts() {
  ProductTables tables{};
  for (int x = 0; x < 256; ++x) {
    for (int a = 0; a < 256; ++a) tables.m255[a][x] = static_cast<uint8_t>(a * x / 255);
    for (int a = 0; a < 257; ++a) tables.m256[a][x] = static_cast<uint8_t>(a * x / 256);
  }
  return tables;
}

}  // namespace

constinit const ProductTables kProducts = MakeProducts();

}  // namespace vesqua::graphics

// The block every decoder hands its picture over in: a packed DIB in one
// owned block, with the helpers that size and allocate it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/block.h"
#include "graphics/packed_dib.h"

namespace vesqua::graphics {

// A packed DIB (40-byte header, colour table, bottom-up rows) owned in one
// block of size() bytes; empty when a decode failed.
using DibBlock = base::Block;

// Bytes of the colour table after `header`: for a 40-byte header the
// colours-used field x 4 when non-zero, else 8, 64 or 1024 for 1, 4 or 8
// bits; for the 12-byte core header 6, 48 or 768 (3-byte entries); else 0.
// In 64 bits, as the field comes from files.
uint64_t DibPaletteSize(const BitmapInfoHeader& header);

// A zero-filled packed DIB of width x height pixels with room for a full
// colour table: the depth is normalised (below 2 -> 1, below 5 -> 4, up to
// 8 -> 8, up to 24 -> 24, else 32), the header holds size 40, the width, the
// positive height, 1 plane and that depth. Empty for sizes past the picture
// limits or when memory runs out.
DibBlock CreatePackedDib(uint32_t bits_per_pixel, int32_t height, int32_t width);

// The packed DIB inside a BMP file of `size` bytes: the address 14 bytes
// after the start (the file header's pixel offset is not used). Null when
// the file is too short to hold the file header and a 40-byte info header.
const uint8_t* GetBmpInfoHeader(const uint8_t* file, size_t size);

}  // namespace vesqua::graphics

// The PNG decoder: PNG file bytes into a packed DIB, through libpng reading
// from memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/decoders/dib_block.h"
#include "graphics/decoders/row_target.h"

namespace vesqua::graphics {

// Decodes the PNG file in `data` (`size` bytes) into a packed DIB: 32 bits
// (blue, green, red, alpha) for pictures with alpha or a transparency
// chunk, 24 bits for RGB, and the picture's own depth (1, 4 or 8; 2-bit
// pictures as 8-bit indexes) with its palette or a grey ramp of its depth
// for palette and grey pictures; 16-bit samples keep their high byte.
// Empty when it does not decode: libpng's error is then shown in a message
// box captioned "libpng error"; its warnings go to the debug output. A
// short read is such an error. Never reads past `size` bytes.
DibBlock LoadPngMemory(const uint8_t* data, size_t size);

// Decodes as LoadPngMemory does, straight into the target's rows as the
// 32-bit pixels a surface would take from that DIB (palette and grey
// pictures through their tables, T 0 unless the picture has alpha). Four
// bytes only: a target asking for three is refused. False on any failure
// (the target then frees what its begin allocated); rows may then be partly
// written.
bool DecodePngRows(const uint8_t* data, size_t size, const RowTarget& target);

}  // namespace vesqua::graphics

// The TGA decoder: TGA file bytes into a packed DIB, by the engine's own
// reader of the format.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/decoders/dib_block.h"

namespace vesqua::graphics {

// Decodes the TGA file in `data` (`size` bytes), raw or run-length, either
// origin, into a packed DIB: 8 bits with a 256-entry colour table (the
// file's 24-bit colour map, the rest black, or a grey ramp), 24 bits (blue,
// green, red) or 32 bits (blue, green, red, alpha). A 15- or 16-bit file
// gives a black 24-bit picture of its size (its pixels are not decoded).
// Empty for a colour map whose entries are not 24 bits, other depths,
// pictures past the size limits, and data that ends before the picture
// does; a header that promises more pixels than the data can hold is
// refused before the picture is allocated. Never reads past `size` bytes.
DibBlock LoadTgaMemory(const uint8_t* data, size_t size);

}  // namespace vesqua::graphics

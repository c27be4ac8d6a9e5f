// The JPEG decoder: JPEG file bytes into a 24-bit packed DIB, through
// libjpeg reading from memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/decoders/dib_block.h"

namespace vesqua::graphics {

// Decodes the JPEG file in `data` (`size` bytes) into a 24-bit packed DIB
// (no colour table, image size = row size x height). Colour and grey
// pictures decode; CMYK and YCCK pictures, damaged or truncated files and
// pictures past the size limits give an empty block. libjpeg's message for
// a failure goes to the debug output. Never reads past `size` bytes.
DibBlock LoadJpegMemory(const uint8_t* data, size_t size);

}  // namespace vesqua::graphics

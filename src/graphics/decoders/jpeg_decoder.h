// The JPEG decoder: JPEG file bytes into a 24-bit packed DIB, through
// libjpeg reading from memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/decoders/dib_block.h"
#include "graphics/decoders/row_target.h"

namespace vesqua::graphics {

// Decodes the JPEG file in `data` (`size` bytes) into a 24-bit packed DIB
// (no colour table, image size = row size x height). Colour and grey
// pictures decode; CMYK and YCCK pictures, damaged or truncated files and
// pictures past the size limits give an empty block. libjpeg's message for
// a failure goes to the debug output. Never reads past `size` bytes.
DibBlock LoadJpegMemory(const uint8_t* data, size_t size);

// Decodes as LoadJpegMemory does, straight into the target's rows. False on
// any failure (the target then frees what its begin allocated); rows may
// then be partly written.
bool DecodeJpegRows(const uint8_t* data, size_t size, const RowTarget& target);

}  // namespace vesqua::graphics

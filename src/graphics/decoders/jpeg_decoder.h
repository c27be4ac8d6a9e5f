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

// Where DecodeJpegRows puts the rows.
struct JpegRowTarget {
  // Called once with the picture's size, before any row is written: answers
  // the top row and sets the signed distance in bytes to the next row, or
  // answers null to refuse. Must not throw (it runs inside the decode).
  uint8_t* (*begin)(void* context, uint32_t width, uint32_t height, int64_t* stride);
  void* context;
  // Pixels of blue, green, red and T = 0 (opaque); else blue, green, red.
  bool four_bytes;
};

// Decodes as LoadJpegMemory does, straight into the target's rows. False on
// any failure (the target then frees what its begin allocated); rows may
// then be partly written.
bool DecodeJpegRows(const uint8_t* data, size_t size, const JpegRowTarget& target);

}  // namespace vesqua::graphics

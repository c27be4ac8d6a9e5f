// The TIFF decoder: TIFF file bytes into a packed DIB, through libtiff's
// client procedures over memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/decoders/dib_block.h"
#include "graphics/decoders/row_target.h"

namespace vesqua::graphics {

// Decodes the first picture of the TIFF file in `data` (`size` bytes) into a
// packed DIB; image size = bit count x width x height / 8, both resolutions
// 2834 pixels per metre. Strips of 8-bit interleaved samples (1, 3 or 4) are
// copied strip by strip, top row first: 8 bits with a 256-entry colour table
// (the colour map, or a grey ramp by the photometric interpretation), 24 bits
// (blue, green, red) or 32 bits (blue, green, red, alpha). YCbCr, tiled and
// separate-plane pictures go through libtiff's RGBA interface: 24 bits, or 32
// with an associated alpha (unassociated alpha there is refused). Empty for
// other layouts, damaged or truncated files, uncompressed pictures larger
// than the file and pictures past the size limits; libtiff's errors and the
// reason of a refusal go to the debug output, its warnings nowhere. Never
// reads or seeks outside `size` bytes.
DibBlock LoadTiffMemory(const uint8_t* data, size_t size);

enum class TiffRows { kDecoded, kFailed, kOtherLayout };

// Decodes a picture of 8-bit interleaved samples in strips as LoadTiffMemory
// does, straight into the target's rows as the 32-bit pixels a surface
// would take from that DIB. kOtherLayout, before begin is called, for the
// pictures that go through libtiff's RGBA interface (decode those with
// LoadTiffMemory); kFailed for everything LoadTiffMemory refuses (rows may
// then be partly written) and for a target asking for three bytes.
TiffRows DecodeTiffRows(const uint8_t* data, size_t size, const RowTarget& target);

}  // namespace vesqua::graphics

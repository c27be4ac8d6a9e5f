// Pictures into new 32-bit surfaces: from a store entry by its first bytes,
// from JPEG or TIFF bytes, and from a decoder's packed DIB.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/decoders/dib_block.h"
#include "graphics/surface.h"

namespace vesqua::base {
class Archive;
}

namespace vesqua::graphics {

// Loads the store entry `name` into a new 32-bit surface by its first bytes
// (Load: a BMP file, or a PNG file, also one stored under another name).
// The caller holds the one reference. A missing entry raises the store's
// ExceptionHandle; an entry that does not load raises
// "LoadSurfaceArchive_Dx: file not found '%s'.\n" with the name.
Surface* LoadSurfaceArchive_Dx(base::Archive* store, const char* name);

// Decodes JPEG file bytes into a new 32-bit surface (one reference, the
// caller's); null when they do not decode.
Surface* LoadPictureSurface(const uint8_t* data, size_t size);

// Decodes TIFF file bytes into a new 32-bit surface (one reference, the
// caller's), the same pixels LoadTiffMemory's DIB would give; null when they
// do not decode.
Surface* LoadTiffSurface(const uint8_t* data, size_t size);

// Converts a decoder's packed DIB into a new 32-bit surface (one reference,
// the caller's); null for an empty block or one that does not convert. The
// block is not kept.
Surface* SurfaceFromDib(const DibBlock& dib);

}  // namespace vesqua::graphics

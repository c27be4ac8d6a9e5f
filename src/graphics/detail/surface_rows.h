// Decoded sample rows as a surface's 32-bit pixels (blue, green, red, T =
// 255 - alpha), for the decoders that write straight into surfaces.
#pragma once

#include <cstdint>

namespace vesqua::graphics::detail {

// Red, green, blue samples: T 0.
void RgbToSurfaceRow(const uint8_t* rgb, uint8_t* dst, uint32_t width);
// Red, green, blue, alpha samples.
void RgbaToSurfaceRow(const uint8_t* rgba, uint8_t* dst, uint32_t width);
// Indexes into a 256-entry table of pixels as they are to be stored.
void IndexToSurfaceRow(const uint8_t* index, const uint32_t* table, uint8_t* dst, uint32_t width);

}  // namespace vesqua::graphics::detail

// The arithmetic of blending a colour over 32-bit pixels by a weight of
// 0..255, shared by the text layer and the glyph drawing of the graphics
// core: blue, green and red in three 16-bit lanes of one 64-bit word.
#pragma once

#include <cstdint>

namespace vesqua::platform {

// floor(x / 255) for 0 <= x <= 255 x 255.
inline uint32_t Div255(uint32_t x) {
  return (x + 1 + (x >> 8)) >> 8;
}

// Div255 in each 16-bit lane at once.
inline uint64_t Div255Lanes(uint64_t x) {
  constexpr uint64_t kOnes = 0x000100010001ull, kLow = 0x00FF00FF00FFull;
  return ((x + kOnes + ((x >> 8) & kLow)) >> 8) & kLow;
}

// Blue, green and red in lanes.
inline uint64_t Lanes(uint32_t b, uint32_t g, uint32_t r) {
  return uint64_t{b} | uint64_t{g} << 16 | uint64_t{r} << 32;
}

// The lanes of a pixel's first three bytes (blue, green, red).
inline uint64_t PixelLanes(uint32_t pixel) {
  return Lanes(pixel & 0xFF, pixel >> 8 & 0xFF, pixel >> 16 & 0xFF);
}

// Lanes back into the first three bytes of a pixel (the fourth is 0).
inline uint32_t LanesToPixel(uint64_t v) {
  return static_cast<uint32_t>(v & 0xFF) | static_cast<uint32_t>(v >> 8 & 0xFF00) |
         static_cast<uint32_t>(v >> 16 & 0xFF0000);
}

// (old x (255 - w) + colour x w) / 255 in every lane, rounded down.
inline uint64_t BlendLanes(uint64_t old, uint64_t color, uint32_t w) {
  return Div255Lanes(old * (255 - w) + color * w);
}

}  // namespace vesqua::platform

// Test helpers: packed DIB and BMP file bytes built field by field, and
// pixel reads from images.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/dib_image.h"

namespace vesqua::graphics::test {

inline void Append16(std::string& s, uint32_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>(v >> 8 & 0xFF));
}
inline void Append32(std::string& s, uint32_t v) {
  Append16(s, v & 0xFFFF);
  Append16(s, v >> 16);
}

struct DibShape {
  int32_t width = 1;
  int32_t height = 1;
  uint16_t bit_count = 24;
  uint32_t compression = 0;
  uint32_t colors_used = 0;
  uint32_t header_size = 40;    // bytes past 40 are zero (or masks)
  std::vector<uint32_t> masks;  // written at offset 40 (inside or after the header)
  std::vector<uint32_t> table;  // entries 0x00RRGGBB
  std::string rows;             // raw row bytes, padded by the caller
};

inline DibShape Shape(int32_t width, int32_t height, uint16_t bit_count, uint32_t compression = 0,
                      uint32_t colors_used = 0, uint32_t header_size = 40) {
  DibShape d;
  d.width = width;
  d.height = height;
  d.bit_count = bit_count;
  d.compression = compression;
  d.colors_used = colors_used;
  d.header_size = header_size;
  return d;
}

// Header (with masks), colour table and rows.
inline std::string PackedDib(const DibShape& d) {
  std::string s;
  Append32(s, d.header_size);
  Append32(s, static_cast<uint32_t>(d.width));
  Append32(s, static_cast<uint32_t>(d.height));
  Append16(s, 1);
  Append16(s, d.bit_count);
  Append32(s, d.compression);
  Append32(s, 0);
  Append32(s, 0);
  Append32(s, 0);
  Append32(s, d.colors_used);
  Append32(s, 0);
  for (uint32_t m : d.masks) Append32(s, m);
  if (s.size() < d.header_size) s.resize(d.header_size, '\0');
  for (uint32_t c : d.table) Append32(s, c);
  return s + d.rows;
}

// "BM" file header with the given pixel offset (0: right after the DIB's
// header and table) in front of a packed DIB.
inline std::string BmpFile(const std::string& dib, uint32_t pixel_offset) {
  std::string s = "BM";
  Append32(s, static_cast<uint32_t>(14 + dib.size()));
  Append32(s, 0);
  Append32(s, pixel_offset);
  return s + dib;
}

// The 32-bit pixel at (x, y) read little-endian: 0xTTRRGGBB.
inline uint32_t PixelValue(const DibImage& image, int32_t x, int32_t y) {
  const uint8_t* p = image.PixelAt(x, y);
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

inline std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

}  // namespace vesqua::graphics::test

// TGA files: header, colour map, and raw or run-length pixel rows, every
// read checked against the data's end.
#include "graphics/decoders/tga_decoder.h"

#include <cstring>
#include <utility>

#include "base/byte_order.h"

namespace vesqua::graphics {
namespace {

constexpr size_t kHeaderSize = 18;
constexpr uint8_t kTopFirst = 0x20;  // descriptor: the first row in the file is the top row

struct TgaHeader {
  uint8_t id_length;
  uint8_t map_type;
  uint8_t image_type;
  uint32_t map_length;
  uint8_t map_entry_bits;
  uint32_t width;
  uint32_t height;
  uint8_t depth;
  uint8_t descriptor;
};

// The 18 header bytes, field by field.
TgaHeader ReadHeader(const uint8_t* p) {
  base::LeReader in(p, kHeaderSize);
  TgaHeader h{};
  h.id_length = in.U8();
  h.map_type = in.U8();
  h.image_type = in.U8();
  in.Skip(2);  // first colour-map index
  h.map_length = in.U16();
  h.map_entry_bits = in.U8();
  in.Skip(4);  // origin
  h.width = in.U16();
  h.height = in.U16();
  h.depth = in.U8();
  h.descriptor = in.U8();
  return h;
}

// Where the pixels of a file row go and how many bytes a pixel has.
struct Target {
  uint8_t* pixels;  // first DIB row in memory
  uint64_t row_size;
  uint32_t width;
  uint32_t height;
  uint32_t pixel_bytes;
  bool top_first;

  // The DIB is bottom-up: the file's top row is its last row in memory.
  uint8_t* Row(uint32_t file_row) const {
    return pixels + (top_first ? height - 1 - file_row : file_row) * row_size;
  }
};

bool ReadRaw(const uint8_t* data, size_t size, size_t pos, const Target& t) {
  const uint64_t row_bytes = uint64_t{t.width} * t.pixel_bytes;
  if (row_bytes * t.height > size - pos) return false;
  for (uint32_t y = 0; y < t.height; ++y) {
    std::memcpy(t.Row(y), data + pos + y * row_bytes, static_cast<size_t>(row_bytes));
  }
  return true;
}

// Packets of a header byte and pixels: from 128 up, one pixel repeated
// (h & 127) + 1 times; below, (h & 127) + 1 literal pixels. A packet's
// pixels past the row's end are dropped; the next packet starts the next
// row.
bool ReadRunLength(const uint8_t* data, size_t size, size_t pos, const Target& t) {
  const uint32_t bytes = t.pixel_bytes;
  for (uint32_t y = 0, x = 0; y < t.height;) {
    if (pos >= size) return false;
    const uint8_t h = data[pos++];
    const uint32_t count = (h & 127u) + 1;
    const bool run = h >= 128;
    const uint64_t need = run ? bytes : uint64_t{count} * bytes;
    if (need > size - pos) return false;
    uint8_t* row = t.Row(y);
    for (uint32_t i = 0; i < count && x < t.width; ++i, ++x) {
      std::memcpy(row + uint64_t{x} * bytes, data + pos + (run ? 0 : uint64_t{i} * bytes), bytes);
    }
    pos += static_cast<size_t>(need);
    if (x >= t.width) {
      ++y;
      x = 0;
    }
  }
  return true;
}

// Whether `left` bytes can hold `pixels` pixels of `bytes` bytes: raw rows
// need them all, run-length packets at least a header byte and one pixel
// for every 128 pixels. Checked before the picture is allocated.
bool DataCanHold(uint64_t pixels, uint32_t bytes, bool run_length, size_t left) {
  if (!run_length) return pixels * bytes <= left;
  return (pixels + 127) / 128 * (1 + bytes) <= left;
}

}  // namespace

DibBlock LoadTgaMemory(const uint8_t* data, size_t size) {
  if (!data || size < kHeaderSize) return {};
  const TgaHeader h = ReadHeader(data);
  size_t pos = kHeaderSize + h.id_length;
  if (pos > size) return {};
  const uint8_t* map = nullptr;
  uint32_t map_entries = 0;
  if (h.map_type != 0) {
    if (h.map_entry_bits != 24) return {};
    const uint64_t map_bytes = uint64_t{h.map_length} * 3;
    if (map_bytes > size - pos) return {};
    map = data + pos;
    map_entries = h.map_length < 256 ? h.map_length : 256;
    pos += static_cast<size_t>(map_bytes);
  }
  const uint32_t depth = h.depth;
  if (depth != 8 && depth != 15 && depth != 16 && depth != 24 && depth != 32) return {};
  if (!PictureSizeAllowed(h.width, h.height)) return {};
  const bool run_length =
      depth == 8 ? (h.image_type == 9 || h.image_type == 11) : h.image_type == 10;
  if (!DataCanHold(uint64_t{h.width} * h.height, (depth + 7) / 8, run_length, size - pos)) {
    return {};  // a header that promises more than the file holds
  }
  const int32_t width = static_cast<int32_t>(h.width), height = static_cast<int32_t>(h.height);
  DibBlock dib = CreatePackedDib(depth, height, width);  // 15 and 16 bits: 24
  if (!dib) return {};
  uint8_t* table = dib.data() + BitmapInfoHeader::kSize;
  if (depth == 8) {
    for (uint32_t i = 0; i < 256; ++i) {
      uint8_t* entry = table + 4 * i;
      if (map && i < map_entries) {
        std::memcpy(entry, map + 3 * i, 3);  // blue, green, red
      } else if (!map) {
        entry[0] = entry[1] = entry[2] = static_cast<uint8_t>(i);
      }
    }
  }
  // 15- and 16-bit pixels are not decoded: the picture stays black.
  if (depth == 15 || depth == 16) return dib;
  const uint64_t table_bytes = depth == 8 ? 1024 : 0;
  const Target target{table + table_bytes, DibRowSize(width, depth),       h.width, h.height,
                      depth / 8,           (h.descriptor & kTopFirst) != 0};
  const bool ok =
      run_length ? ReadRunLength(data, size, pos, target) : ReadRaw(data, size, pos, target);
  return ok ? std::move(dib) : DibBlock();
}

}  // namespace vesqua::graphics

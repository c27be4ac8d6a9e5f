// Sizing and allocating the packed DIBs the decoders fill.
#include "graphics/decoders/dib_block.h"

namespace vesqua::graphics {
namespace {

// Fills in the header first and derives the block's size from it, so the colour table and the rows
// follow the normalised depth. A refused size or a failed allocation gives an empty block.
constexpr uint32_t kCoreHeaderSize = 12;
constexpr size_t kBmpFileHeaderSize = 14;

uint32_t NormalisedDepth(uint32_t bits) {
  if (bits < 2) return 1;
  if (bits < 5) return 4;
  if (bits <= 8) return 8;
  if (bits <= 24) return 24;
  return 32;
}

}  // namespace

uint64_t DibPaletteSize(const BitmapInfoHeader& header) {
  const uint32_t bits = header.bit_count;
  if (header.size == BitmapInfoHeader::kSize) {
    // Taken as it stands, whatever the depth: 300 colours give 1200 bytes.
    if (header.colors_used != 0) return uint64_t{header.colors_used} * 4;
    return bits == 1 || bits == 4 || bits == 8 ? (uint64_t{1} << bits) * 4 : 0;
  }
  if (header.size == kCoreHeaderSize) {
    return bits == 1 || bits == 4 || bits == 8 ? (uint64_t{1} << bits) * 3 : 0;
  }
  return 0;
}

DibBlock CreatePackedDib(uint32_t bits_per_pixel, int32_t height, int32_t width) {
  if (!PictureSizeAllowed(width, height)) return {};
  BitmapInfoHeader header;
  header.width = width;
  header.height = height;
  header.bit_count = static_cast<uint16_t>(NormalisedDepth(bits_per_pixel));
  // For 3 x 2 pixels at 8 bits: 40 + 1024 + 2 rows of 4 bytes = 1072.
  const uint64_t bytes = BitmapInfoHeader::kSize + DibPaletteSize(header) +
                         DibRowSize(width, header.bit_count) * static_cast<uint64_t>(height);
  DibBlock dib = DibBlock::Allocate(static_cast<size_t>(bytes), true);
  if (dib) header.Write(dib.data());
  return dib;
}

const uint8_t* GetBmpInfoHeader(const uint8_t* file, size_t size) {
  // At least 54 bytes are needed, so the whole info header can be read at the answered address.
  if (!file || size < kBmpFileHeaderSize + BitmapInfoHeader::kSize) return nullptr;
  return file + kBmpFileHeaderSize;
}

}  // namespace vesqua::graphics

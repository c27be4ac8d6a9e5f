// The packed DIB (info header, colour table, rows) every picture is handed
// over in, BMP files around it, and their conversion to 32-bit pixels.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vesqua::graphics {

// Picture size limits: no side and no pixel count beyond these is accepted
// from any file or caller.
inline constexpr int64_t kMaxPictureSide = 16384;
inline constexpr int64_t kMaxPicturePixels = 64LL * 1024 * 1024;
// The bytes of the largest picture at 32 bits: what a decoder's library may
// allocate at most.
inline constexpr int64_t kMaxPictureBytes = kMaxPicturePixels * 4;

// Compression field values.
inline constexpr uint32_t kDibRgb = 0;        // uncompressed
inline constexpr uint32_t kDibBitFields = 3;  // uncompressed, channel masks given

// The 40-byte info header at the start of a packed DIB, little-endian.
struct BitmapInfoHeader {
  static constexpr size_t kSize = 40;

  uint32_t size = kSize;  // header bytes; larger headers carry masks and colour spaces
  int32_t width = 0;
  int32_t height = 0;  // positive: bottom-up rows; negative: top-down
  uint16_t planes = 1;
  uint16_t bit_count = 0;
  uint32_t compression = kDibRgb;
  uint32_t image_size = 0;
  int32_t x_pels_per_meter = 0;
  int32_t y_pels_per_meter = 0;
  uint32_t colors_used = 0;
  uint32_t colors_important = 0;

  // Reads the 40 bytes at `p` (the caller checked they exist).
  static BitmapInfoHeader Read(const uint8_t* p);
  // Writes 40 bytes at `p`.
  void Write(uint8_t* p) const;
};

// Bytes of one row: width x bits rounded up to whole 32-bit words.
inline uint64_t DibRowSize(int64_t width, uint32_t bit_count) {
  return (static_cast<uint64_t>(width) * bit_count + 31) / 32 * 4;
}

// True when width x |height| lies within the picture limits (both non-zero).
bool PictureSizeAllowed(int64_t width, int64_t height);

// A checked view of a picture's pixels inside caller-owned bytes.
struct DibLayout {
  int32_t width = 0;
  int32_t height = 0;     // rows, always positive
  bool top_down = false;  // first row in memory is the top row
  uint16_t bit_count = 0;
  const uint8_t* colors = nullptr;  // colour table, 4-byte entries blue, green, red, 0
  uint32_t color_count = 0;         // entries present; an index past them gives black
  const uint8_t* bits = nullptr;    // first row in memory
  size_t row_size = 0;              // bytes from one row in memory to the next
};

// Checks a packed DIB of `size` bytes: a header of at least 40 bytes (the
// colour table follows the header's own size, bit-field masks after a
// 40-byte header), the colour table and then the rows, or the rows at
// `bits` (`bits_size` bytes) when that is not null. Accepted: 1, 4, 8, 16,
// 24 and 32 bits per pixel, uncompressed, and bit fields whose masks are the
// 16-bit 5-5-5 or the 32-bit 8-8-8 layout. False for anything else, for
// sizes past the limits, and for tables or rows that do not fit the bytes.
bool ParsePackedDib(const uint8_t* dib, size_t size, const uint8_t* bits, size_t bits_size,
                    DibLayout* out);

// Checks a BMP file of `size` bytes ("BM", the 14-byte file header, then a
// packed DIB) as ParsePackedDib does; the rows start at the file header's
// pixel offset (0 there means right after the colour table), which also
// bounds the colour table.
bool ParseBmpFile(const uint8_t* data, size_t size, DibLayout* out);

// Converts the picture into 32-bit pixels (blue, green, red, T = 255 - alpha)
// of `width` x `height` rows starting at the top row `dest`, `dest_stride`
// bytes from one row to the next. Palette pictures take their colours with
// T 0; 16 bits: 5-5-5 with bit 15 making the pixel transparent; 24 bits
// opaque; 32 bits with the fourth byte as alpha.
void ConvertDibTo32(const DibLayout& dib, uint8_t* dest, int64_t dest_stride);

}  // namespace vesqua::graphics

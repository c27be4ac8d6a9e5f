// The in-memory picture: zero-filled pixel rows with their info header and
// colour table, a fixed depth, and a drawing context handed out on demand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "base/block.h"
#include "graphics/device_context.h"
#include "graphics/packed_dib.h"

namespace vesqua::base {
class Archive;
}

namespace vesqua::graphics {

// The info header and colour table of a picture.
struct BitmapInfo {
  BitmapInfoHeader header;
  // Entries as stored: blue, green, red, 0 (read little-endian 0x00RRGGBB).
  std::vector<uint32_t> colors;
};

// A picture of a fixed depth (32 bits for every surface, 8 for the font
// canvas). Pixel (x, y) counts from the top-left corner; images made by
// Create are bottom-up in memory. A 32-bit pixel is blue, green, red and the
// transparency byte T = 255 - alpha (0 opaque, 255 fully transparent).
class DibImage {
 public:
  explicit DibImage(uint32_t bits_per_pixel);
  virtual ~DibImage();
  DibImage(const DibImage&) = delete;
  DibImage& operator=(const DibImage&) = delete;

  // Makes zero-filled pixels of width x |height| (a positive height is
  // bottom-up, a negative one top-down), replacing any earlier pixels. 8 bits
  // and less get a grey-ramp colour table. 0, with no pixels and no info
  // left, for sizes past the picture limits or when memory runs out.
  virtual int Create(int32_t width, int32_t height);
  // Converts a packed DIB of `dib_size` bytes into this 32-bit image (see
  // ParsePackedDib), its rows at `bits` (`bits_size` bytes) or, with `bits`
  // null, after the colour table. 1 when converted; 0 for an image of
  // another depth and for a DIB that is damaged, too large or of a kind
  // that cannot be converted (the image is then unchanged), or when the
  // pixels cannot be allocated (the image then has none). The data are not
  // kept.
  virtual int LoadDib(const void* dib, size_t dib_size, const void* bits, size_t bits_size);
  // Loads a picture file whole, from `store` (a missing entry raises the
  // store's ExceptionHandle) or, with `store` null, from the disk file
  // `name` (an engine path), and converts it by its first bytes: "BM" a BMP
  // file, "PNG" at byte 1 a PNG file. 1 on success; 0 for a missing disk
  // file, an unknown or damaged file or another image depth.
  virtual int Load(base::Archive* store, const char* name);
  // Writes the picture as an uncompressed 24-bit BMP file at the engine path
  // `path`, replacing any file there only when every byte was written. 0
  // when the file cannot be created or written whole (an existing file is
  // then unchanged). Images that are not 32-bit get the headers only.
  virtual int SaveBmp(const char* path);
  // The drawing context with this picture selected, shared by nested calls
  // (each adds a use); null when the picture has no pixels. Owned by the
  // image: give it back with ReleaseDC.
  virtual DeviceContext* GetDC();
  // Ends one use of the context; the last use deletes it. Answers the uses
  // left (unchanged when no context is out).
  virtual uint32_t ReleaseDC();

  // Converts a BMP file of `size` bytes in memory (see ParseBmpFile) as
  // LoadDib converts a packed DIB.
  int LoadBmp(const void* data, size_t size);
  // Decodes a PNG file of `size` bytes in memory (see LoadPngMemory) into
  // this 32-bit image, as LoadDib would convert the decoder's DIB. 0 for
  // another depth or a file that does not decode (the image is then
  // unchanged), or when the pixels cannot be allocated (it then has none).
  int LoadPng(const void* data, size_t size);

  // Signed bytes from row y to row y + 1 (negative for bottom-up); 0
  // without pixels.
  int32_t Stride() const;
  // The header's width, height (as stored, positive for bottom-up) and bit
  // count; 0 before a successful Create.
  int32_t Width() const { return info_ ? info_->header.width : 0; }
  int32_t Height() const { return info_ ? info_->header.height : 0; }
  uint32_t BitCount() const { return info_ ? info_->header.bit_count : 0; }
  // The depth given at construction.
  uint32_t BitsPerPixel() const { return bits_per_pixel_; }
  // Address of pixel (x, y), y = 0 the top row. Only for images with pixels
  // and (x, y) inside them.
  uint8_t* PixelAt(int32_t x, int32_t y);
  const uint8_t* PixelAt(int32_t x, int32_t y) const;
  // The first pixel row in memory, or null before a successful Create.
  uint8_t* Bits() { return bits_.data(); }
  // The info header and colour table, or null before a successful Create.
  const BitmapInfo* Info() const { return info_.get(); }
  // Uses of the handed-out context.
  uint32_t DcUseCount() const { return dc_use_count_; }

 private:
  int64_t RowBytes() const;
  // Creates the image for a checked layout and converts it.
  int LoadLayout(const DibLayout& layout);

  base::Block bits_;                     // the pixel rows
  DibImage* previous_bitmap_ = nullptr;  // what the context held before this image
  std::unique_ptr<BitmapInfo> info_;
  std::unique_ptr<DeviceContext> dc_;
  uint32_t dc_use_count_ = 0;
  const uint32_t bits_per_pixel_;
};

}  // namespace vesqua::graphics

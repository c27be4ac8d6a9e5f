// The in-memory picture: creation, pixel addressing, loading, BMP writing
// and the drawing context's use count.
#include "graphics/dib_image.h"

#include <cstring>

#include "base/archive/store.h"
#include "base/byte_order.h"
#include "base/utility.h"
#include "graphics/decoders/png_decoder.h"
#include "platform/host_file.h"

namespace vesqua::graphics {
namespace {

constexpr size_t kBmpHeadersSize = 54;  // file header and 40-byte info header

// Colour-table entries of a depth: only the palette depths have one.
uint32_t TableEntries(uint32_t bits) {
  switch (bits) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

bool DepthSupported(uint32_t bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// 32-bit rows laid out as Create lays them (bottom-up), decoded before the
// image is touched.
struct DecodedRows {
  base::Block bits;
  int32_t width = 0;
  int32_t height = 0;
};

// LoadPng's decoder calls this once it knows the picture's size. It answers the top row's address
// with a negative stride, so rows written top first end up bottom-up: for 2 by 3 pixels, rows take
// 8 bytes, the top row starts at byte 16 and the last at byte 0. Height must be at least 1, since
// height - 1 is unsigned.
uint8_t* BeginRows(void* context, uint32_t width, uint32_t height, int64_t* stride) {
  auto* rows = static_cast<DecodedRows*>(context);
  const uint64_t row_size = uint64_t{width} * 4;
  try {
    // The block is not zero-filled, unlike Create's: LoadPng keeps it only after the decode has
    // succeeded.
    rows->bits = base::Block::Allocate(static_cast<size_t>(row_size * height), false);
  } catch (...) {
    return nullptr;  // runs inside the decode: nothing may escape
  }
  if (!rows->bits) return nullptr;
  rows->width = static_cast<int32_t>(width);
  rows->height = static_cast<int32_t>(height);
  *stride = -static_cast<int64_t>(row_size);
  return rows->bits.data() + row_size * (height - 1);
}

}  // namespace

DibImage::DibImage(uint32_t bits_per_pixel) : bits_per_pixel_(bits_per_pixel) {}

DibImage::~DibImage() {
  // A context still out is deleted with the image; put its old selection back first.
  if (dc_) dc_->SelectBitmap(previous_bitmap_, nullptr);
}

// The old picture is dropped before the checks, so a failure leaves the image empty. The sign of
// `height` is kept in the header and sets the row order: positive is bottom-up, negative top-down.
int DibImage::Create(int32_t width, int32_t height) {
  info_.reset();
  bits_ = base::Block();
  // Widened before negating, because the lowest 32-bit value has no positive counterpart.
  const int64_t rows = height < 0 ? -static_cast<int64_t>(height) : height;
  if (!DepthSupported(bits_per_pixel_) || !PictureSizeAllowed(width, rows)) return 0;
  auto info = std::make_unique<BitmapInfo>();
  info->header.width = width;
  info->header.height = height;
  info->header.bit_count = static_cast<uint16_t>(bits_per_pixel_);
  const uint32_t entries = TableEntries(bits_per_pixel_);
  // The step spreads the grey levels evenly over 0 to 255: 255 for 1 bit, 17 for 4 bits, 1 for 8
  // bits. Entry 5 of 16 is level 85, stored as 0x555555.
  const uint32_t step = entries ? 255 / (entries - 1) : 0;
  info->colors.resize(entries);
  for (uint32_t i = 0; i < entries; ++i) info->colors[i] = i * step * 0x010101u;
  // calloc gives zero-filled rows (large blocks come as untouched zero pages).
  const uint64_t bytes = DibRowSize(width, bits_per_pixel_) * static_cast<uint64_t>(rows);
  bits_ = base::Block::Allocate(static_cast<size_t>(bytes), true);
  if (!bits_) return 0;
  // Set last, so a header is present only when the pixels were allocated; RowBytes and Stride
  // answer 0 without one.
  info_ = std::move(info);
  return 1;
}

int64_t DibImage::RowBytes() const {
  return info_ ? static_cast<int64_t>(DibRowSize(info_->header.width, info_->header.bit_count)) : 0;
}

int32_t DibImage::Stride() const {
  if (!info_) return 0;
  const int32_t row = static_cast<int32_t>(RowBytes());
  return info_->header.height > 0 ? -row : row;
}

// y counts from the top of the picture in both row orders: with height 100, y = 0 is stored row
// 99; with height -100 it is row 0. Below 8 bits the result is the byte that holds the pixel, so x
// = 10 at 1 bit gives byte 1. The image must have been created, and neither coordinate is
// range-checked.
const uint8_t* DibImage::PixelAt(int32_t x, int32_t y) const {
  const int32_t height = info_->header.height;
  const int64_t row = height > 0 ? static_cast<int64_t>(height) - 1 - y : y;
  return bits_.data() + static_cast<int64_t>(x) * info_->header.bit_count / 8 + row * RowBytes();
}

uint8_t* DibImage::PixelAt(int32_t x, int32_t y) {
  return const_cast<uint8_t*>(static_cast<const DibImage*>(this)->PixelAt(x, y));
}

// Callers check for 32 bits per pixel first, since Create allocates by the image's own depth while
// the conversion writes 32-bit pixels.
int DibImage::LoadLayout(const DibLayout& layout) {
  if (!Create(layout.width, layout.height)) return 0;
  ConvertDibTo32(layout, PixelAt(0, 0), Stride());
  return 1;
}

int DibImage::LoadDib(const void* dib, size_t dib_size, const void* bits, size_t bits_size) {
  DibLayout layout;
  // Depth and data are checked before LoadLayout calls Create, so input that does not parse leaves
  // the current picture in place.
  if (bits_per_pixel_ != 32 ||
      !ParsePackedDib(static_cast<const uint8_t*>(dib), dib_size, static_cast<const uint8_t*>(bits),
                      bits_size, &layout)) {
    return 0;
  }
  return LoadLayout(layout);
}

int DibImage::LoadBmp(const void* data, size_t size) {
  DibLayout layout;
  if (bits_per_pixel_ != 32 || !ParseBmpFile(static_cast<const uint8_t*>(data), size, &layout)) {
    return 0;
  }
  return LoadLayout(layout);
}

int DibImage::LoadPng(const void* data, size_t size) {
  if (bits_per_pixel_ != 32) return 0;
  // Decoded straight into 32-bit rows, which replace the pixels only once
  // the whole picture came out.
  DecodedRows rows;
  if (!DecodePngRows(static_cast<const uint8_t*>(data), size, {BeginRows, &rows, true})) return 0;
  // A positive height makes Create's header bottom-up, matching the rows BeginRows laid out. The
  // block Create allocates has the same size and gives way to the decoded one.
  if (!Create(rows.width, rows.height)) return 0;
  bits_ = std::move(rows.bits);
  return 1;
}

// The format is chosen by the leading bytes, not by the name; each length test comes first, so
// short data are not read past their end.
int DibImage::Load(base::Archive* store, const char* name) {
  const base::Block data = store ? base::LoadArchiveEntry(store, name) : base::LoadWholeFile(name);
  if (!data) return 0;
  const uint8_t* p = data.data();
  const size_t size = data.size();
  if (size >= 2 && p[0] == 'B' && p[1] == 'M') return LoadBmp(p, size);
  if (size >= 4 && p[1] == 'P' && p[2] == 'N' && p[3] == 'G') return LoadPng(p, size);
  return 0;
}

int DibImage::SaveBmp(const char* path) {
  platform::AtomicFileWriter writer;
  if (!writer.Open(path)) return 0;
  const bool has_rows = info_ && bits_per_pixel_ == 32 && Height() != 0;
  const int64_t width = Width();
  const int64_t height = has_rows ? (Height() < 0 ? -static_cast<int64_t>(Height()) : Height()) : 0;
  // BMP rows are padded to a multiple of 4 bytes: width 5 needs 15 bytes and takes 16.
  const size_t row_size = static_cast<size_t>((width * 3 + 3) & ~int64_t{3});
  uint8_t headers[kBmpHeadersSize] = {'B', 'M'};
  base::StoreLe32(headers + 2, static_cast<uint32_t>(kBmpHeadersSize + height * row_size));
  base::StoreLe32(headers + 10, kBmpHeadersSize);
  BitmapInfoHeader h;
  h.width = static_cast<int32_t>(width);
  h.height = info_ ? info_->header.height : 0;
  if (has_rows) h.height = static_cast<int32_t>(height);  // always written bottom-up
  h.bit_count = 24;
  h.Write(headers + 14);
  bool ok = writer.Write(headers, sizeof headers);
  std::vector<uint8_t> row(row_size, 0);
  // PixelAt counts y from the top, so running from height - 1 to 0 writes bottom-up whichever way
  // the image is stored. Only blue, green and red are copied; the padding keeps its initial zeros.
  for (int64_t y = height - 1; ok && y >= 0; --y) {
    const uint8_t* src = PixelAt(0, static_cast<int32_t>(y));
    for (int64_t x = 0; x < width; ++x) std::memcpy(&row[x * 3], src + x * 4, 3);
    ok = writer.Write(row.data(), row.size());
  }
  // Commit runs only if every write succeeded.
  return ok && writer.Commit() ? 1 : 0;
}

DeviceContext* DibImage::GetDC() {
  if (dc_use_count_ != 0) {
    ++dc_use_count_;
    return dc_.get();
  }
  auto dc = std::make_unique<DeviceContext>();
  DibImage* previous = nullptr;
  // An image without pixels is refused here while the context is still local, so the count stays 0
  // and no ReleaseDC is owed.
  if (!dc->SelectBitmap(this, &previous)) return nullptr;
  previous_bitmap_ = previous;
  dc_ = std::move(dc);
  dc_use_count_ = 1;
  return dc_.get();
}

// Answers the uses left: after two GetDC calls the first release gives 1, the second gives 0 and
// deletes the context, ending every pointer GetDC handed out. A release with no context out
// changes nothing.
uint32_t DibImage::ReleaseDC() {
  if (!dc_) return dc_use_count_;
  if (dc_use_count_ > 0 && --dc_use_count_ == 0) {
    dc_->SelectBitmap(previous_bitmap_, nullptr);
    dc_.reset();
    previous_bitmap_ = nullptr;
  }
  return dc_use_count_;
}

}  // namespace vesqua::graphics

// Checking packed DIBs and BMP files against their length, and converting
// their pixels to 32 bits.
#include "graphics/packed_dib.h"

#include <cstring>

#include "base/byte_order.h"

namespace vesqua::graphics {
namespace {

// Checks the header, colour table and rows of a picture held in the caller's bytes, then converts
// the rows to 32-bit pixels. Both parsers run ParseInfo on the header, check the channel masks of
// bit-field pictures, settle where the table and rows begin, and end in Finish, which tests the
// rows against the bytes left and fills the DibLayout. The layout borrows: its pointers lead into
// the caller's bytes, which must stay alive until the conversion is done. ConvertDibTo32 tests no
// bounds itself, so it relies on a layout from a parser that answered true.
constexpr size_t kFileHeaderSize = 14;
constexpr size_t kMaskBytes = 12;       // red, green and blue masks after a 40-byte header
constexpr uint32_t kMaskedHeader = 52;  // headers this large hold the masks themselves

using base::LoadLe16;
using base::LoadLe32;

// What the info header says, before the pixel bytes are located.
struct InfoFields {
  BitmapInfoHeader header;
  int64_t rows = 0;
  bool bit_fields = false;
  uint64_t table_offset = 0;  // from the header's start, masks after a 40-byte header skipped
  // Stays 0 for 16, 24 and 32 bits, whose pixels hold their colours directly.
  uint64_t table_count = 0;
};

// Reads and checks the fields packed DIBs and BMP files share.
bool ParseInfo(const uint8_t* info, size_t size, InfoFields* out) {
  if (size < BitmapInfoHeader::kSize) return false;
  out->header = BitmapInfoHeader::Read(info);
  const BitmapInfoHeader& h = out->header;
  if (h.size < BitmapInfoHeader::kSize || h.size > size) return false;
  // Widened before negating, because the lowest int32_t has no positive counterpart in 32 bits; as
  // 2147483648 rows it then fails the size limit.
  out->rows = h.height < 0 ? -static_cast<int64_t>(h.height) : h.height;
  if (!PictureSizeAllowed(h.width, out->rows)) return false;
  out->bit_fields = h.compression == kDibBitFields;
  switch (h.bit_count) {
    case 1:
    case 4:
    case 8:
      if (h.compression != kDibRgb) return false;
      // A count of 0 means a full table, such as 16 entries at 4 bits. Kept in 64 bits so that the
      // callers' multiplication by 4 cannot wrap, however large the stored count.
      out->table_count = h.colors_used ? h.colors_used : uint64_t{1} << h.bit_count;
      break;
    case 16:
    case 32:
      if (h.compression != kDibRgb && !out->bit_fields) return false;
      break;
    case 24:
      if (h.compression != kDibRgb) return false;
      break;
    default: return false;
  }
  out->table_offset = h.size;
  if (out->bit_fields && h.size < kMaskedHeader) out->table_offset += kMaskBytes;
  return true;
}

// The bit-field layouts the conversion knows: those of the plain formats.
bool MasksConvertible(const uint8_t* masks, uint16_t bit_count) {
  uint32_t r = LoadLe32(masks), g = LoadLe32(masks + 4), b = LoadLe32(masks + 8);
  // ParseInfo lets bit fields through for 16 and 32 bits alone, so whatever is not 16 here is 32.
  if (bit_count == 16) return r == 0x7C00 && g == 0x03E0 && b == 0x001F;
  return r == 0x00FF0000 && g == 0x0000FF00 && b == 0x000000FF;
}

// Fills the layout once the pixels are located; false when they do not fit.
bool Finish(const InfoFields& f, const uint8_t* info, uint64_t table_count, const uint8_t* bits,
            uint64_t available, DibLayout* out) {
  const BitmapInfoHeader& h = f.header;
  uint64_t row = DibRowSize(h.width, h.bit_count);
  // The last row may lack its padding.
  uint64_t last = (static_cast<uint64_t>(h.width) * h.bit_count + 7) / 8;
  // Needs at least one row, which ParseInfo ensured. For 3 x 2 pixels at 24 bits a row is 12 bytes
  // and the last needs 9, so 21 bytes are enough. A failure leaves `out` untouched.
  if (row * static_cast<uint64_t>(f.rows - 1) + last > available) return false;
  out->width = h.width;
  out->height = static_cast<int32_t>(f.rows);
  out->top_down = h.height < 0;
  out->bit_count = h.bit_count;
  out->colors = table_count ? info + f.table_offset : nullptr;
  out->color_count = static_cast<uint32_t>(table_count);
  out->bits = bits;
  out->row_size = static_cast<size_t>(row);
  return true;
}

uint8_t Expand5(uint32_t c) {
  // Repeats the low three bits below the shifted value so that both ends of the range are reached:
  // 0 stays 0 and 31 becomes 248 + 7 = 255.
  return static_cast<uint8_t>(c * 8 + (c & 7));
}

// Reads just the bytes that hold pixels, never the row's padding, which Finish allows to be absent
// from the last row.
void ConvertRow(const DibLayout& dib, const uint8_t* src, uint8_t* dst) {
  switch (dib.bit_count) {
    case 1:
    case 4:
    case 8: {
      const uint32_t bits = dib.bit_count, mask = (1u << bits) - 1;
      for (int32_t x = 0; x < dib.width; ++x, dst += 4) {
        uint64_t bit = static_cast<uint64_t>(x) * bits;
        // The leftmost pixel sits in the highest bits of a byte. At 4 bits, x = 3 starts at bit
        // 12: byte 1, shifted by 8 - 4 - 4 = 0, which is the low half.
        uint32_t index = src[bit / 8] >> (8 - bits - bit % 8) & mask;
        // Also keeps a null `colors` from being read, since the count is then 0.
        if (index < dib.color_count) {
          std::memcpy(dst, dib.colors + 4 * index, 3);
        } else {
          std::memset(dst, 0, 3);
        }
        dst[3] = 0;
      }
      break;
    }
    case 16:
      for (int32_t x = 0; x < dib.width; ++x, src += 2, dst += 4) {
        uint32_t v = LoadLe16(src);
        dst[0] = Expand5(v & 31);
        dst[1] = Expand5(v >> 5 & 31);
        dst[2] = Expand5(v >> 10 & 31);
        dst[3] = v & 0x8000 ? 255 : 0;
      }
      break;
    case 24:
      for (int32_t x = 0; x < dib.width; ++x, src += 3, dst += 4) {
        std::memcpy(dst, src, 3);
        dst[3] = 0;
      }
      break;
    case 32:
      for (int32_t x = 0; x < dib.width; ++x, src += 4, dst += 4) {
        std::memcpy(dst, src, 3);
        dst[3] = static_cast<uint8_t>(255 - src[3]);
      }
      break;
  }
}

}  // namespace

BitmapInfoHeader BitmapInfoHeader::Read(const uint8_t* p) {
  base::LeReader in(p, kSize);
  BitmapInfoHeader h;
  // The order and widths of these reads are the stored layout and add up to kSize; Write must list
  // the same fields in the same order.
  h.size = in.U32();
  h.width = in.I32();
  h.height = in.I32();
  h.planes = in.U16();
  h.bit_count = in.U16();
  h.compression = in.U32();
  h.image_size = in.U32();
  h.x_pels_per_meter = in.I32();
  h.y_pels_per_meter = in.I32();
  h.colors_used = in.U32();
  h.colors_important = in.U32();
  return h;
}

void BitmapInfoHeader::Write(uint8_t* p) const {
  base::LeWriter out(p, kSize);
  out.U32(size);
  out.I32(width);
  out.I32(height);
  out.U16(planes);
  out.U16(bit_count);
  out.U32(compression);
  out.U32(image_size);
  out.I32(x_pels_per_meter);
  out.I32(y_pels_per_meter);
  out.U32(colors_used);
  out.U32(colors_important);
}

bool PictureSizeAllowed(int64_t width, int64_t height) {
  // The sides are tested first, so the product cannot overflow. The pixel limit still matters:
  // 16384 x 4096 just passes, while 16384 x 16384 does not.
  return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
         width * height <= kMaxPicturePixels;
}

bool ParsePackedDib(const uint8_t* dib, size_t size, const uint8_t* bits, size_t bits_size,
                    DibLayout* out) {
  InfoFields f;
  if (!dib || !ParseInfo(dib, size, &f)) return false;
  // The masks occupy bytes 40 to 51 whether they follow a 40-byte header or belong to a larger
  // one, so 52 bytes must exist before they are read.
  if (f.bit_fields && (size < kMaskedHeader || !MasksConvertible(dib + 40, f.header.bit_count))) {
    return false;
  }
  uint64_t table_end = f.table_offset + f.table_count * 4;
  // The table must fit in `dib` even when the rows are elsewhere; this also keeps the subtraction
  // below from wrapping.
  if (table_end > size) return false;
  if (!bits) {
    bits = dib + table_end;
    bits_size = size - static_cast<size_t>(table_end);
  }
  return Finish(f, dib, f.table_count, bits, bits_size, out);
}

bool ParseBmpFile(const uint8_t* data, size_t size, DibLayout* out) {
  if (!data || size < kFileHeaderSize || data[0] != 'B' || data[1] != 'M') return false;
  const uint8_t* info = data + kFileHeaderSize;
  const size_t info_size = size - kFileHeaderSize;
  InfoFields f;
  if (!ParseInfo(info, info_size, &f)) return false;
  const uint64_t offset = LoadLe32(data + 10);
  // The masks, when they follow the header, must lie before the rows too.
  const uint64_t header_end = f.bit_fields ? f.table_offset : f.header.size;
  // An offset equal to `size` passes here, but Finish then refuses it because no bytes are left
  // for the rows.
  if (offset != 0 && (offset < kFileHeaderSize + header_end || offset > size)) return false;
  if (f.bit_fields &&
      (info_size < kMaskedHeader || !MasksConvertible(info + 40, f.header.bit_count))) {
    return false;
  }
  uint64_t table_count = f.table_count;
  uint64_t pixels;
  if (offset != 0) {
    // The pixel offset bounds the colour table: writers that store fewer
    // entries than the depth allows leave the rest black.
    uint64_t room = offset - kFileHeaderSize;
    // With a 40-byte header and pixel offset 118, room is 104 and fit is (104 - 40) / 4 = 16, so
    // an 8-bit picture keeps 16 entries instead of 256.
    uint64_t fit = room > f.table_offset ? (room - f.table_offset) / 4 : 0;
    if (fit < table_count) table_count = fit;
    pixels = offset;
  } else {
    uint64_t table_end = f.table_offset + table_count * 4;
    if (table_end > info_size) return false;
    pixels = kFileHeaderSize + table_end;
  }
  return Finish(f, info, table_count, data + pixels, size - pixels, out);
}

void ConvertDibTo32(const DibLayout& dib, uint8_t* dest, int64_t dest_stride) {
  for (int32_t y = 0; y < dib.height; ++y) {
    // Output runs from the top row down, so a bottom-up picture is read from its last stored row:
    // with height 3, y = 0 takes row 2. `dest_stride` is signed, so the destination may itself be
    // bottom-up.
    int64_t row = dib.top_down ? y : dib.height - 1 - y;
    ConvertRow(dib, dib.bits + row * static_cast<int64_t>(dib.row_size), dest + y * dest_stride);
  }
}

}  // namespace vesqua::graphics

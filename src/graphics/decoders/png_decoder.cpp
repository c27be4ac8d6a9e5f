// PNG through libpng: a reader over the data's bytes, the transforms that
// give a packed DIB's depths, and error and warning reports.
#include "graphics/decoders/png_decoder.h"

#include <png.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "graphics/detail/surface_rows.h"
#include "platform/debug_out.h"
#include "platform/message_box.h"

namespace vesqua::graphics {
namespace {

struct Reader {
  const uint8_t* cursor;
  size_t left;
};

// Everything one decode needs, plain data reached through one pointer: the
// decode may be left by libpng's jump back to the recovery point.
struct Decode {
  png_structp png;
  png_infop info;
  Reader reader;
  png_bytep* rows;  // row pointers into the DIB or the target, freed by hand
  uint8_t* dib;
  size_t dib_size;
  const RowTarget* target;  // set: the rows go there, not into a DIB
  uint8_t* row;             // one row of samples, freed by hand
};

// The result's layout, once the transforms are chosen.
struct Layout {
  uint32_t depth;   // DIB bits per pixel
  uint32_t colors;  // colour-table entries
  bool palette;     // the table is the file's palette, else a grey ramp
};

void ShowError(const char* message) noexcept {
  try {
    platform::MessageBox(std::string(message ? message : "") + "\n\nOnMemory:\n", "libpng error",
                         platform::MessageBoxButtons::kOk, platform::MessageBoxIcon::kError);
  } catch (...) {
    // Called from inside libpng: nothing may escape.
  }
}

// libpng 1.6 warns about much that does no harm (profiles, chunk order), so
// its warnings are debug lines rather than boxes in front of the player.
void ReportWarning(const char* message) noexcept {
  try {
    platform::DebugOut(std::string("libpng warning: ") + (message ? message : "") + "\n");
  } catch (...) {
  }
}

// Shows the box, then jumps back to the recovery point; this frame and
// libpng's hold nothing to destroy.
[[noreturn]] void OnError(png_structp png, png_const_charp message) {
  ShowError(message);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp message) {
  ReportWarning(message);
}

// A request past the data's end is an error: libpng must never parse bytes
// that were not filled.
void ReadData(png_structp png, png_bytep out, size_t length) {
  auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
  if (length > reader->left) png_error(png, "Read Error");
  std::memcpy(out, reader->cursor, length);
  reader->cursor += length;
  reader->left -= length;
}

// Sets the transforms for the picture's type; answers the DIB's layout.
Layout ChooseTransforms(png_structp png, png_infop info, int bit_depth, int color_type) {
  if (bit_depth == 16) {
    png_set_strip_16(png);
    bit_depth = 8;
  }
  // A 2-bit grey picture keeps a ramp of four entries for its indexes.
  const uint32_t ramp = uint32_t{1} << bit_depth;
  if (bit_depth == 2) {
    png_set_packing(png);  // one byte per pixel, values unchanged
    bit_depth = 8;
  }
  const bool trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  bool rgba = false;
  switch (color_type) {
    case PNG_COLOR_TYPE_PALETTE:
      if (!trns) {
        png_colorp palette = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &palette, &count);
        return {static_cast<uint32_t>(bit_depth), static_cast<uint32_t>(count), true};
      }
      png_set_palette_to_rgb(png);
      png_set_tRNS_to_alpha(png);
      rgba = true;
      break;
    case PNG_COLOR_TYPE_GRAY:
      if (!trns) return {static_cast<uint32_t>(bit_depth), ramp, false};
      png_set_gray_to_rgb(png);
      png_set_tRNS_to_alpha(png);
      rgba = true;
      break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      png_set_gray_to_rgb(png);
      rgba = true;
      break;
    case PNG_COLOR_TYPE_RGB:
      if (trns) png_set_tRNS_to_alpha(png);
      rgba = trns;
      break;
    default: rgba = true; break;  // RGBA
  }
  png_set_bgr(png);
  return {rgba ? 32u : 24u, 0, false};
}

void WriteHeaderAndTable(png_structp png, png_infop info, uint32_t width, uint32_t height,
                         const Layout& layout, uint8_t* dib) {
  BitmapInfoHeader h;
  h.width = static_cast<int32_t>(width);
  h.height = static_cast<int32_t>(height);
  h.bit_count = static_cast<uint16_t>(layout.depth);
  h.colors_used = layout.colors;
  h.Write(dib);
  uint8_t* table = dib + BitmapInfoHeader::kSize;
  png_colorp palette = nullptr;
  int count = 0;
  if (layout.palette) png_get_PLTE(png, info, &palette, &count);
  for (uint32_t i = 0; i < layout.colors; ++i, table += 4) {
    if (layout.palette) {
      table[0] = palette[i].blue;
      table[1] = palette[i].green;
      table[2] = palette[i].red;
    } else {
      table[0] = table[1] = table[2] = static_cast<uint8_t>(i * 255 / (layout.colors - 1));
    }
  }
}

// The transforms that give a surface's pixels: what ChooseTransforms and
// the DIB's conversion to 32 bits give, in one pass. Palette and low-depth
// grey samples expand to their table colours (libpng's expansion of 1, 2
// and 4-bit grey is the DIB's ramp; indexes past the palette come out
// black, as past the DIB's table); T is 255 - alpha, or 0 without alpha.
void ChooseSurfaceTransforms(png_structp png, png_infop info, int bit_depth, int color_type) {
  if (bit_depth == 16) png_set_strip_16(png);
  const bool trns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  png_set_expand(png);
  if (!(color_type & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(png);
  png_set_bgr(png);
  if ((color_type & PNG_COLOR_MASK_ALPHA) || trns) {
    png_set_invert_alpha(png);
  } else {
    png_set_filler(png, 0, PNG_FILLER_AFTER);
  }
}

// 8-bit RGB and RGBA rows as libpng gives them, one at a time into a row
// that stays in the cache, then shuffled into the target: libpng's own
// transforms go byte by byte.
bool ReadShuffledRows(Decode* d, png_uint_32 width, png_uint_32 height, uint32_t samples) {
  png_structp png = d->png;
  png_read_update_info(png, d->info);
  if (png_get_rowbytes(png, d->info) != uint64_t{width} * samples) {
    png_error(png, "Row size mismatch");
  }
  int64_t stride = 0;
  uint8_t* const top = d->target->begin(d->target->context, width, height, &stride);
  d->row = top ? static_cast<uint8_t*>(std::malloc(size_t{width} * samples)) : nullptr;
  if (!d->row) png_error(png, "Out of memory");
  for (png_uint_32 y = 0; y < height; ++y) {
    png_read_row(png, d->row, nullptr);
    uint8_t* dst = top + static_cast<int64_t>(y) * stride;
    if (samples == 3) {
      detail::RgbToSurfaceRow(d->row, dst, width);
    } else {
      detail::RgbaToSurfaceRow(d->row, dst, width);
    }
  }
  png_read_end(png, nullptr);
  return true;
}

// Reads the picture into the target's rows; left by a jump as ReadPicture.
bool ReadRows(Decode* d, png_uint_32 width, png_uint_32 height, int bit_depth, int color_type) {
  png_structp png = d->png;
  const bool trns = png_get_valid(png, d->info, PNG_INFO_tRNS) != 0;
  if (bit_depth == 8 && png_get_interlace_type(png, d->info) == PNG_INTERLACE_NONE &&
      (color_type == PNG_COLOR_TYPE_RGB_ALPHA || (color_type == PNG_COLOR_TYPE_RGB && !trns))) {
    return ReadShuffledRows(d, width, height, color_type == PNG_COLOR_TYPE_RGB ? 3 : 4);
  }
  ChooseSurfaceTransforms(png, d->info, bit_depth, color_type);
  png_set_interlace_handling(png);
  png_read_update_info(png, d->info);
  if (png_get_rowbytes(png, d->info) != uint64_t{width} * 4) png_error(png, "Row size mismatch");
  int64_t stride = 0;
  uint8_t* const top = d->target->begin(d->target->context, width, height, &stride);
  if (!top) png_error(png, "Out of memory");
  d->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
  if (!d->rows) png_error(png, "Out of memory");
  for (png_uint_32 i = 0; i < height; ++i) d->rows[i] = top + static_cast<int64_t>(i) * stride;
  png_read_image(png, d->rows);
  std::free(d->rows);
  d->rows = nullptr;
  png_read_end(png, nullptr);
  return true;
}

// Reads the picture into d->dib (malloc'd), or into the target's rows. Left by a jump on any libpng
// error, so it owns no object with a destructor.
bool ReadPicture(Decode* d) {
  png_structp png = d->png;
  png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
  // No chunk (text, profiles) may take more memory than the largest picture.
  png_set_chunk_malloc_max(png, static_cast<png_alloc_size_t>(kMaxPictureBytes));
  png_set_read_fn(png, &d->reader, ReadData);
  png_read_info(png, d->info);
  png_uint_32 width = 0, height = 0;
  int bit_depth = 0, color_type = 0;
  if (!png_get_IHDR(png, d->info, &width, &height, &bit_depth, &color_type, nullptr, nullptr,
                    nullptr)) {
    png_read_end(png, nullptr);
    return false;
  }
  if (!PictureSizeAllowed(width, height)) png_error(png, "Image is too large");
  if (d->target) return ReadRows(d, width, height, bit_depth, color_type);
  const Layout layout = ChooseTransforms(png, d->info, bit_depth, color_type);
  png_set_interlace_handling(png);
  png_read_update_info(png, d->info);
  // libpng writes whole rows: they must fit the DIB's.
  const uint64_t row_size = DibRowSize(width, layout.depth);
  if (png_get_rowbytes(png, d->info) > row_size) png_error(png, "Row size mismatch");
  const uint64_t pixels = BitmapInfoHeader::kSize + uint64_t{layout.colors} * 4;
  d->dib_size = static_cast<size_t>(pixels + row_size * height);
  d->dib = static_cast<uint8_t*>(std::calloc(d->dib_size, 1));
  d->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
  if (!d->dib || !d->rows) png_error(png, "Out of memory");
  WriteHeaderAndTable(png, d->info, width, height, layout, d->dib);
  // PNG row i is DIB row height - 1 - i: the DIB is bottom-up.
  for (png_uint_32 i = 0; i < height; ++i)
    d->rows[i] = d->dib + pixels + (height - 1 - i) * row_size;
  png_read_image(png, d->rows);
  std::free(d->rows);
  d->rows = nullptr;
  png_read_end(png, nullptr);
  return true;
}

// Holds the recovery point: a jump back frees by hand what was allocated.
bool DecodeInto(Decode* d) {
  d->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (!d->png) return false;
  d->info = png_create_info_struct(d->png);
  if (!d->info) {
    png_destroy_read_struct(&d->png, nullptr, nullptr);
    return false;
  }
  bool ok = false;
  if (setjmp(png_jmpbuf(d->png)) == 0) ok = ReadPicture(d);
  png_destroy_read_struct(&d->png, &d->info, nullptr);
  std::free(d->rows);
  d->rows = nullptr;
  std::free(d->row);
  d->row = nullptr;
  if (!ok) {
    std::free(d->dib);
    d->dib = nullptr;
  }
  return ok;
}

}  // namespace

DibBlock LoadPngMemory(const uint8_t* data, size_t size) {
  if (!data) return {};
  Decode d{};  // plain data: the decode below may be left by a jump
  d.reader = {data, size};
  if (!DecodeInto(&d)) return {};
  return DibBlock::Adopt(d.dib, d.dib_size);
}

bool DecodePngRows(const uint8_t* data, size_t size, const RowTarget& target) {
  if (!data || !target.four_bytes) return false;
  Decode d{};  // plain data: the decode below may be left by a jump
  d.reader = {data, size};
  d.target = &target;
  return DecodeInto(&d);
}

}  // namespace vesqua::graphics

// TIFF through libtiff: read, seek and size procedures over the data's
// bytes, and the strip-by-strip copy into a packed DIB.
#include "graphics/decoders/tiff_decoder.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "graphics/detail/surface_rows.h"
#include "platform/debug_out.h"

namespace vesqua::graphics {
namespace {

constexpr int32_t kPelsPerMeter = 2834;  // 72 dots per inch

struct MemoryFile {
  const uint8_t* data;
  uint64_t size;
  uint64_t cursor;  // never past size
};

MemoryFile* FileOf(thandle_t handle) {
  return static_cast<MemoryFile*>(handle);
}

// A request past the end copies what is left, moves to the end and answers
// 0, which libtiff takes as a read error.
tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t count) {
  MemoryFile* f = FileOf(handle);
  if (count <= 0) return 0;
  const uint64_t left = f->size - f->cursor;
  if (static_cast<uint64_t>(count) > left) {
    std::memcpy(buffer, f->data + f->cursor, left);
    f->cursor = f->size;
    return 0;
  }
  std::memcpy(buffer, f->data + f->cursor, static_cast<size_t>(count));
  f->cursor += static_cast<uint64_t>(count);
  return count;
}

tmsize_t WriteProc(thandle_t, void*, tmsize_t) {
  return 0;
}

// Offsets relative to the cursor or the end arrive as two's complement. A
// target outside the data fails (answers -1, which is no offset libtiff
// asked for) and leaves the cursor.
toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
  MemoryFile* f = FileOf(handle);
  uint64_t base;
  switch (whence) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = f->cursor; break;
    case SEEK_END: base = f->size; break;
    default: return static_cast<toff_t>(-1);
  }
  const uint64_t target = base + offset;  // wraps for negative offsets
  const bool backwards = whence != SEEK_SET && static_cast<int64_t>(offset) < 0;
  if ((backwards ? target > base : target < base) || target > f->size) {
    return static_cast<toff_t>(-1);
  }
  f->cursor = target;
  return target;
}

int CloseProc(thandle_t) {
  return 0;
}
toff_t SizeProc(thandle_t handle) {
  return FileOf(handle)->size;
}
// The data are in memory already: libtiff reads them in place (it only
// reads a mapping, and checks every offset against its size). Reading
// uncompressed tiles without a mapping fails in libtiff 4.5.
int MapProc(thandle_t handle, void** base, toff_t* size) {
  MemoryFile* f = FileOf(handle);
  *base = const_cast<uint8_t*>(f->data);
  *size = f->size;
  return 1;
}
void UnmapProc(thandle_t, void*, toff_t) {}

int OnError(TIFF*, void*, const char* module, const char* format, va_list args) {
  try {
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    platform::DebugOut(std::string("libtiff: ") + (module ? module : "") + ": " + text + "\n");
  } catch (...) {
    // Called from inside libtiff: nothing may escape.
  }
  return 1;  // handled: no global handler runs
}

int OnWarning(TIFF*, void*, const char*, const char*, va_list) {
  return 1;
}

struct TiffCloser {
  void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

TiffHandle OpenMemory(MemoryFile* file) {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (!options) return nullptr;
  TIFFOpenOptionsSetErrorHandlerExtR(options, OnError, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options, OnWarning, nullptr);
  // No single libtiff allocation (directory arrays, strips, tiles) beyond
  // the largest picture.
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxPictureBytes);
  TIFF* tif = TIFFClientOpenExt("", "r", file, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc,
                                MapProc, UnmapProc, options);
  TIFFOpenOptionsFree(options);
  return TiffHandle(tif);
}

// The 256-entry colour table of an 8-bit picture: the colour map for
// palette pictures (taken as 16-bit values scaled down unless every value
// is below 256), else a grey ramp, white first for min-is-white.
void FillColorTable(TIFF* tif, uint16_t photometric, uint8_t* table) {
  if (photometric == PHOTOMETRIC_PALETTE) {
    uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue)) return;
    bool sixteen = false;
    for (int i = 0; i < 256; ++i) sixteen |= red[i] > 255 || green[i] > 255 || blue[i] > 255;
    auto level = [sixteen](uint16_t v) {
      return static_cast<uint8_t>(sixteen ? uint32_t{v} * 255 / 65535 : v);
    };
    for (int i = 0; i < 256; ++i, table += 4) {
      table[0] = level(blue[i]);
      table[1] = level(green[i]);
      table[2] = level(red[i]);
    }
  } else if (photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE) {
    for (int i = 0; i < 256; ++i, table += 4) {
      const int v = photometric == PHOTOMETRIC_MINISWHITE ? 255 - i : i;
      table[0] = table[1] = table[2] = static_cast<uint8_t>(v);
    }
  }
}

// One picture row from strip bytes to a DIB row: samples red, green, blue
// (and alpha) become blue, green, red (and alpha).
void CopyRow(const uint8_t* src, uint8_t* dst, uint32_t width, uint32_t samples) {
  if (samples == 1) {
    std::memcpy(dst, src, width);
    return;
  }
  for (uint32_t x = 0; x < width; ++x, src += samples, dst += samples) {
    dst[0] = src[2];
    dst[1] = src[1];
    dst[2] = src[0];
    if (samples == 4) dst[3] = src[3];
  }
}

// What the first directory says about the picture.
struct Fields {
  uint32_t width = 0, height = 0, rows_per_strip = 0;
  uint16_t bits = 0, samples = 1, photometric = PHOTOMETRIC_MINISBLACK;
  uint16_t planar = PLANARCONFIG_CONTIG, compression = COMPRESSION_NONE;
};

Fields ReadFields(TIFF* tif) {
  Fields f;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &f.width);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &f.height);
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &f.bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &f.samples);
  TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &f.rows_per_strip);
  TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &f.photometric);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &f.planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &f.compression);
  return f;
}

void Refuse(const char* why) {
  platform::DebugOut(std::string("libtiff: picture refused: ") + why + "\n");
}

// An empty packed DIB of the picture's size with the decoder's header.
DibBlock NewDib(uint32_t depth, uint32_t width, uint32_t height) {
  DibBlock dib = CreatePackedDib(depth, static_cast<int32_t>(height), static_cast<int32_t>(width));
  if (!dib) return {};
  BitmapInfoHeader header = BitmapInfoHeader::Read(dib.data());
  header.image_size = static_cast<uint32_t>(uint64_t{depth} * width * height / 8);
  header.x_pels_per_meter = header.y_pels_per_meter = kPelsPerMeter;
  header.Write(dib.data());
  return dib;
}

// Bytes per pixel of a picture of 8-bit interleaved samples in strips (1,
// 3 or 4); 0 for any other layout.
uint32_t StripSamples(TIFF* tif, const Fields& f) {
  const uint64_t scanline = static_cast<uint64_t>(TIFFScanlineSize64(tif));
  const uint64_t samples = scanline / f.width;
  if (f.bits != 8 || scanline != samples * f.width ||
      (samples != 1 && samples != 3 && samples != 4)) {
    return 0;
  }
  return static_cast<uint32_t>(samples);
}

// Reads the strips in order into one strip's buffer and hands each picture
// row to `put` (row, its samples), top row first. False on a read error.
template <class Put>
bool ReadStrips(TIFF* tif, Fields f, uint32_t samples, Put put) {
  // 0 or past the height: the whole picture is one strip.
  if (f.rows_per_strip == 0 || f.rows_per_strip > f.height) f.rows_per_strip = f.height;
  const uint64_t scanline = uint64_t{samples} * f.width;
  std::vector<uint8_t> strip(static_cast<size_t>(scanline * f.rows_per_strip));
  for (uint32_t row = 0; row < f.height; row += f.rows_per_strip) {
    const uint32_t n = std::min(f.rows_per_strip, f.height - row);
    const tmsize_t want = static_cast<tmsize_t>(scanline * n);
    const tmsize_t got =
        TIFFReadEncodedStrip(tif, TIFFComputeStrip(tif, row, 0), strip.data(), want);
    if (got < 0) return false;
    // A strip shorter than its rows leaves them black.
    std::memset(strip.data() + got, 0, static_cast<size_t>(want - got));
    for (uint32_t i = 0; i < n; ++i) put(row + i, strip.data() + i * scanline);
  }
  return true;
}

// Pictures of 8-bit interleaved samples in strips: copied strip by strip.
DibBlock DecodeStrips(TIFF* tif, const Fields& f) {
  const uint32_t samples = StripSamples(tif, f);
  if (samples == 0) return {};
  const uint32_t depth = 8 * samples;
  DibBlock dib = NewDib(depth, f.width, f.height);
  if (!dib) return {};
  if (depth == 8) FillColorTable(tif, f.photometric, dib.data() + BitmapInfoHeader::kSize);
  uint8_t* const pixels =
      dib.data() + BitmapInfoHeader::kSize + DibPaletteSize(BitmapInfoHeader::Read(dib.data()));
  const uint64_t row_size = DibRowSize(f.width, depth);
  const bool read = ReadStrips(tif, f, samples, [&](uint32_t row, const uint8_t* src) {
    CopyRow(src, pixels + (f.height - 1 - row) * row_size, f.width, samples);
  });
  return read ? std::move(dib) : DibBlock();
}

// The same pictures straight into a target's 32-bit rows, as a surface
// would take them from that DIB.
bool DecodeStripRows(TIFF* tif, const Fields& f, const RowTarget& target) {
  const uint32_t samples = StripSamples(tif, f);
  if (samples == 0) return false;
  uint8_t table[256 * 4] = {};  // blue, green, red, T 0
  if (samples == 1) FillColorTable(tif, f.photometric, table);
  uint32_t entries[256];
  std::memcpy(entries, table, sizeof entries);
  int64_t stride = 0;
  uint8_t* const top = target.begin(target.context, f.width, f.height, &stride);
  if (!top) return false;
  return ReadStrips(tif, f, samples, [&](uint32_t row, const uint8_t* src) {
    uint8_t* dst = top + static_cast<int64_t>(row) * stride;
    if (samples == 1) {
      detail::IndexToSurfaceRow(src, entries, dst, f.width);
    } else if (samples == 3) {
      detail::RgbToSurfaceRow(src, dst, f.width);
    } else {
      detail::RgbaToSurfaceRow(src, dst, f.width);
    }
  });
}

// YCbCr samples, tiles and separate planes, which libtiff assembles itself
// through its RGBA interface: 24 bits (blue, green, red), or 32 with an
// associated alpha sample. That interface premultiplies an unassociated
// alpha, which would change the colours: such pictures are refused.
DibBlock DecodeThroughRgba(TIFF* tif, const Fields& f) {
  char message[1024];
  if (!TIFFRGBAImageOK(tif, message)) {
    Refuse(message);
    return {};
  }
  uint16_t extra = 0;
  uint16_t* kinds = nullptr;
  TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extra, &kinds);
  const bool alpha = extra > 0 && kinds && kinds[0] != EXTRASAMPLE_UNSPECIFIED;
  if (alpha && kinds[0] == EXTRASAMPLE_UNASSALPHA) {
    Refuse("unassociated alpha in tiles, planes or YCbCr");
    return {};
  }
  const uint32_t depth = alpha ? 32 : 24;
  base::Block raster = base::Block::Allocate(size_t{4} * f.width * f.height);
  DibBlock dib = raster ? NewDib(depth, f.width, f.height) : DibBlock();
  if (!dib) return {};
  // Bottom row first, as the DIB lies; each pixel 0xAABBGGRR.
  auto* rgba = reinterpret_cast<uint32_t*>(raster.data());
  if (!TIFFReadRGBAImageOriented(tif, f.width, f.height, rgba, ORIENTATION_BOTLEFT, 1)) return {};
  uint8_t* row = dib.data() + BitmapInfoHeader::kSize;
  const uint64_t row_size = DibRowSize(f.width, depth);
  for (uint32_t y = 0; y < f.height; ++y, row += row_size) {
    uint8_t* out = row;
    for (uint32_t x = 0; x < f.width; ++x, out += depth / 8) {
      const uint32_t p = rgba[uint64_t{y} * f.width + x];
      out[0] = static_cast<uint8_t>(TIFFGetB(p));
      out[1] = static_cast<uint8_t>(TIFFGetG(p));
      out[2] = static_cast<uint8_t>(TIFFGetR(p));
      if (alpha) out[3] = static_cast<uint8_t>(TIFFGetA(p));
    }
  }
  return dib;
}

// Uncompressed samples must lie in the file: a directory that promises more
// is refused before anything is allocated for it.
bool DataCanHold(const Fields& f, size_t size) {
  if (f.compression != COMPRESSION_NONE) return true;  // the size cap holds for the rest
  const uint64_t row_bits = uint64_t{f.width} * f.samples * f.bits;
  return (row_bits + 7) / 8 * f.height <= size;
}

// Opens the picture and checks what every decode checks; null when it
// cannot be decoded.
TiffHandle OpenPicture(MemoryFile* file, Fields* f) {
  TiffHandle tif = OpenMemory(file);
  if (!tif) return nullptr;
  *f = ReadFields(tif.get());
  if (f->width == 0 || !PictureSizeAllowed(f->width, f->height)) return nullptr;
  if (!DataCanHold(*f, file->size)) {
    Refuse("the directory promises more pixels than the file holds");
    return nullptr;
  }
  return tif;
}

bool NeedsRgbaInterface(TIFF* tif, const Fields& f) {
  return TIFFIsTiled(tif) || f.planar == PLANARCONFIG_SEPARATE ||
         f.photometric == PHOTOMETRIC_YCBCR;
}

}  // namespace

DibBlock LoadTiffMemory(const uint8_t* data, size_t size) {
  if (!data) return {};
  MemoryFile file{data, size, 0};
  Fields f;
  TiffHandle tif = OpenPicture(&file, &f);
  if (!tif) return {};
  if (NeedsRgbaInterface(tif.get(), f)) return DecodeThroughRgba(tif.get(), f);
  return DecodeStrips(tif.get(), f);
}

TiffRows DecodeTiffRows(const uint8_t* data, size_t size, const RowTarget& target) {
  if (!data || !target.four_bytes) return TiffRows::kFailed;
  MemoryFile file{data, size, 0};
  Fields f;
  TiffHandle tif = OpenPicture(&file, &f);
  if (!tif) return TiffRows::kFailed;
  if (NeedsRgbaInterface(tif.get(), f)) return TiffRows::kOtherLayout;
  return DecodeStripRows(tif.get(), f, target) ? TiffRows::kDecoded : TiffRows::kFailed;
}

}  // namespace vesqua::graphics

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

#include "platform/debug_out.h"

namespace vesqua::graphics {
namespace {

constexpr int32_t kPelsPerMeter = 2834;  // 72 dots per inch
// No single libtiff allocation beyond this (directory arrays, strips).
constexpr tmsize_t kMaxLibraryAlloc = tmsize_t{256} << 20;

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
int MapProc(thandle_t, void**, toff_t*) {
  return 0;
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
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxLibraryAlloc);
  // "m": the map procedure has nothing to map anyway.
  TIFF* tif = TIFFClientOpenExt("", "rm", file, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc,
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

}  // namespace

DibBlock LoadTiffMemory(const uint8_t* data, size_t size) {
  if (!data) return {};
  MemoryFile file{data, size, 0};
  TiffHandle tif = OpenMemory(&file);
  if (!tif) return {};
  uint32_t width = 0, height = 0, rows_per_strip = 0;
  uint16_t bits = 0, photometric = PHOTOMETRIC_MINISBLACK;
  TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height);
  TIFFGetFieldDefaulted(tif.get(), TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tif.get(), TIFFTAG_ROWSPERSTRIP, &rows_per_strip);
  TIFFGetField(tif.get(), TIFFTAG_PHOTOMETRIC, &photometric);
  if (width == 0 || !PictureSizeAllowed(width, height)) return {};
  // 0 or past the height: the whole picture is one strip.
  if (rows_per_strip == 0 || rows_per_strip > height) rows_per_strip = height;
  const uint64_t scanline = static_cast<uint64_t>(TIFFScanlineSize64(tif.get()));
  const uint64_t samples = scanline / width;  // bytes per pixel
  if (bits != 8 || scanline != samples * width || (samples != 1 && samples != 3 && samples != 4)) {
    return {};
  }
  const uint32_t depth = static_cast<uint32_t>(bits * samples);
  DibBlock dib = CreatePackedDib(depth, static_cast<int32_t>(height), static_cast<int32_t>(width));
  if (!dib) return {};
  BitmapInfoHeader header = BitmapInfoHeader::Read(dib.data());
  header.image_size = static_cast<uint32_t>(uint64_t{depth} * width * height / 8);
  header.x_pels_per_meter = header.y_pels_per_meter = kPelsPerMeter;
  header.Write(dib.data());
  const uint64_t table_bytes = DibPaletteSize(header);
  if (depth == 8) FillColorTable(tif.get(), photometric, dib.data() + BitmapInfoHeader::kSize);
  uint8_t* const pixels = dib.data() + BitmapInfoHeader::kSize + table_bytes;
  const uint64_t row_size = DibRowSize(width, depth);
  std::vector<uint8_t> strip(static_cast<size_t>(scanline * rows_per_strip));
  for (uint32_t row = 0; row < height; row += rows_per_strip) {
    const uint32_t n = std::min(rows_per_strip, height - row);
    const tmsize_t want = static_cast<tmsize_t>(scanline * n);
    const tmsize_t got =
        TIFFReadEncodedStrip(tif.get(), TIFFComputeStrip(tif.get(), row, 0), strip.data(), want);
    if (got < 0) return {};
    // A strip shorter than its rows leaves them black.
    std::memset(strip.data() + got, 0, static_cast<size_t>(want - got));
    for (uint32_t i = 0; i < n; ++i) {
      CopyRow(strip.data() + i * scanline, pixels + (height - 1 - row - i) * row_size, width,
              static_cast<uint32_t>(samples));
    }
  }
  return dib;
}

}  // namespace vesqua::graphics

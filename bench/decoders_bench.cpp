// Decoding 800 x 600 pictures through the engine into a 32-bit surface,
// paired round by round with the same library's plain decode of the same
// bytes into a buffer of its own samples: JPEG and PNG (RGB), and TIFF
// (RGB strips, uncompressed, LZW and deflate). The pictures are encoded in
// memory at start: smooth gradients with some noise, as photographs and
// drawn backgrounds have. Goal: at most 1.15 times the plain decode.
#include <png.h>
#include <tiffio.h>
#include <unistd.h>

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_start.h"
#include "graphics/decoders/surface_loader.h"
#include "graphics/surface32.h"

namespace {

using namespace vesqua;

constexpr int kWidth = 800, kHeight = 600;
// An odd number of rounds makes each median one measured value, not the mean of two. Ours goes
// first in the even rounds, 21 of the 41.
constexpr int kRounds = 41;
constexpr double kGoal = 1.15;

// Fills 800 * 600 * 3 = 1,440,000 bytes of packed RGB, row after row, from a fixed seed, so each
// run encodes the same picture.
std::vector<uint8_t> Picture() {
  std::vector<uint8_t> rgb(kWidth * kHeight * 3);
  uint32_t x32 = 12345;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // A 32-bit xorshift step. The state must start nonzero, since zero would stay zero and the
      // noise would vanish.
      x32 ^= x32 << 13, x32 ^= x32 >> 17, x32 ^= x32 << 5;
      uint8_t* p = &rgb[(y * kWidth + x) * 3];
      // One noise value of 0 to 7 goes into all three samples. Red at x = 799 is 254, so noise 7
      // gives 261, which the mask turns into 5; blue reaches at most 233 + 7 = 240 and does not
      // wrap.
      const int noise = static_cast<int>(x32 & 7);
      p[0] = static_cast<uint8_t>((x * 255 / kWidth + noise) & 255);
      p[1] = static_cast<uint8_t>((y * 255 / kHeight + noise) & 255);
      p[2] = static_cast<uint8_t>(((x + y) / 6 + noise) & 255);
    }
  }
  return rgb;
}

// The pointer leads into the string's own bytes, so the string must outlive any decoder reading
// from it.
const uint8_t* Data(const std::string& s) {
  return reinterpret_cast<const uint8_t*>(s.data());
}

std::string EncodeJpeg(const std::vector<uint8_t>& rgb) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  // Given a null pointer and size 0, libjpeg allocates the output itself; the final address and
  // size are in these two variables once compression has finished.
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = kWidth;
  c.image_height = kHeight;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  // The defaults depend on the input colour space, so that is set before, and the quality is set
  // after so that the defaults do not replace it.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 85, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(&rgb[c.next_scanline * kWidth * 3]);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  // Destroying the compressor leaves the output buffer to the caller, so it is copied here and
  // then freed.
  std::string bytes(reinterpret_cast<char*>(out), size);
  std::free(out);
  return bytes;
}

// The io pointer is the string that EncodePng gave to png_set_write_fn; libpng hands over the file
// in pieces, which are joined in order.
void AppendBytes(png_structp png, png_bytep data, size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}

std::string EncodePng(const std::vector<uint8_t>& rgb) {
  std::string bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // With no error handler given, libpng reports a failure by jumping back to this point, and the
  // run ends.
  if (setjmp(png_jmpbuf(png))) std::abort();
  png_set_write_fn(png, &bytes, AppendBytes, nullptr);
  png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < kHeight; ++y) png_write_row(png, &rgb[y * kWidth * 3]);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

// libtiff writes to a file only: a temporary one, read back whole.
std::string EncodeTiff(const std::vector<uint8_t>& rgb, uint16_t compression) {
  char path[] = "/tmp/vesqua-bench-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) std::abort();
  // mkstemp serves to reserve a unique name; TIFFOpen opens the path for itself.
  close(fd);
  TIFF* tif = TIFFOpen(path, "w");
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kWidth);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, kHeight);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
  // libtiff derives the default strip height from the size of a row, so the width, bits and
  // samples must be set by now.
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
  for (int y = 0; y < kHeight; ++y) {
    TIFFWriteScanline(tif, const_cast<uint8_t*>(&rgb[y * kWidth * 3]), y, 0);
  }
  // Closing writes out the last strip and the directory, so the file can be read back only after
  // this.
  TIFFClose(tif);
  std::string bytes;
  if (FILE* f = std::fopen(path, "rb")) {
    char buffer[65536];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
    std::fclose(f);
  }
  std::remove(path);
  return bytes;
}

// libjpeg's own memory source, RGB rows into a fresh buffer.
void JpegPlain(const std::string& file) {
  jpeg_decompress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_decompress(&c);
  jpeg_mem_src(&c, Data(file), file.size());
  jpeg_read_header(&c, TRUE);
  jpeg_start_decompress(&c);
  // The output dimensions are valid once decompression has started. Here a row is 800 * 3 = 2,400
  // bytes.
  const size_t row = c.output_width * c.output_components;
  auto* out = static_cast<uint8_t*>(std::malloc(row * c.output_height));
  while (c.output_scanline < c.output_height) {
    JSAMPROW r = out + c.output_scanline * row;
    jpeg_read_scanlines(&c, &r, 1);
  }
  jpeg_finish_decompress(&c);
  jpeg_destroy_decompress(&c);
  // The samples are not read again, so this keeps the compiler from treating the buffer as unused.
  benchmark::DoNotOptimize(out);
  std::free(out);
}

// The unread rest of a PNG in memory: p advances as left shrinks, so p + left stays at the end of
// the data.
struct Cursor {
  const uint8_t* p;
  size_t left;
};

void ReadCursor(png_structp png, png_bytep out, size_t n) {
  auto* c = static_cast<Cursor*>(png_get_io_ptr(png));
  // png_error does not return: it jumps to the setjmp in PngPlain, so the copy below cannot run
  // past the data.
  if (n > c->left) png_error(png, "short");
  std::memcpy(out, c->p, n);
  c->p += n;
  c->left -= n;
}

// libpng reading the same bytes: RGB rows into a fresh buffer.
void PngPlain(const std::string& file) {
  Cursor cursor{Data(file), file.size()};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) std::abort();
  png_set_read_fn(png, &cursor, ReadCursor);
  png_read_info(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  const size_t row = png_get_rowbytes(png, info);
  auto* out = static_cast<uint8_t*>(std::malloc(row * height));
  auto** rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
  // png_read_image wants one pointer per row; all of them lead into a single block, freed in one
  // call.
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = out + y * row;
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  benchmark::DoNotOptimize(out);
  std::free(rows);
  std::free(out);
}

// libtiff over the bytes in memory (mapped, as the engine's reader maps
// them): every strip into one buffer of the picture's RGB samples.
struct TiffBytes {
  const uint8_t* data;
  size_t size;
  // The read position, from 0 to size inclusive. TiffRead and TiffSeek keep it in that range, so
  // size - at does not wrap below zero.
  size_t at;
};

TiffBytes* BytesOf(thandle_t h) {
  return static_cast<TiffBytes*>(h);
}
// Gives all n bytes or none: a negative count or one reaching past the end returns 0 and leaves
// the position alone.
tmsize_t TiffRead(thandle_t h, void* out, tmsize_t n) {
  TiffBytes* b = BytesOf(h);
  if (n < 0 || static_cast<size_t>(n) > b->size - b->at) return 0;
  std::memcpy(out, b->data + b->at, static_cast<size_t>(n));
  b->at += static_cast<size_t>(n);
  return n;
}
tmsize_t TiffWrite(thandle_t, void*, tmsize_t) {
  return 0;
}
toff_t TiffSeek(thandle_t h, toff_t offset, int whence) {
  TiffBytes* b = BytesOf(h);
  // The sum is unsigned, so a step back works by wrapping: from 100, an offset of -20 arrives as
  // 2^64 - 20 and gives 80. A target before the start wraps to a huge value and fails the check
  // below.
  const uint64_t at = (whence == SEEK_SET ? 0 : whence == SEEK_CUR ? b->at : b->size) + offset;
  if (at > b->size) return static_cast<toff_t>(-1);
  b->at = static_cast<size_t>(at);
  return at;
}
// The bytes belong to the caller's string, so there is nothing to close.
int TiffClose(thandle_t) {
  return 0;
}
toff_t TiffSize(thandle_t h) {
  return BytesOf(h)->size;
}
// Returning 1 tells libtiff that the whole file is available at base, so it can take strip data
// from there instead of calling TiffRead.
int TiffMap(thandle_t h, void** base, toff_t* size) {
  *base = const_cast<uint8_t*>(BytesOf(h)->data);
  *size = BytesOf(h)->size;
  return 1;
}
void TiffUnmap(thandle_t, void*, toff_t) {}

void TiffPlain(const std::string& file) {
  TiffBytes bytes{Data(file), file.size(), 0};
  TIFF* tif = TIFFClientOpen("", "r", &bytes, TiffRead, TiffWrite, TiffSeek, TiffClose, TiffSize,
                             TiffMap, TiffUnmap);
  const tmsize_t strip = TIFFStripSize(tif);
  const uint32_t strips = TIFFNumberOfStrips(tif);
  auto* out = static_cast<uint8_t*>(std::malloc(size_t(kWidth) * kHeight * 3));
  uint8_t* at = out;
  for (uint32_t s = 0; s < strips; ++s) {
    // Returns the bytes decoded, which can be fewer for the last strip. Advancing by that count
    // packs the strips without gaps, and the total is checked after the loop.
    const tmsize_t got = TIFFReadEncodedStrip(tif, s, at, strip);
    if (got < 0) std::abort();
    at += got;
  }
  TIFFClose(tif);
  if (at != out + size_t(kWidth) * kHeight * 3) std::abort();  // every sample was decoded
  benchmark::DoNotOptimize(out);
  std::free(out);
}

// Runs inside the timed part of ours, so freeing the surface is counted just as the plain decoders
// count freeing their buffers. A null surface ends the run.
void Release(graphics::Surface* s) {
  if (!s) std::abort();
  benchmark::DoNotOptimize(s->PixelAt(0, 0));
  s->Release();
}

}  // namespace

int main() {
  const std::vector<uint8_t> rgb = Picture();
  struct Figure {
    const char* name;
    std::string file;
    void (*plain)(const std::string&);
    graphics::Surface* (*ours)(const std::string&);
  };
  // The return type is spelled out because the lambda returns a Surface32 pointer, while the table
  // holds functions returning Surface pointers. The lambdas capture nothing, so they convert to
  // plain function pointers.
  auto png_surface = [](const std::string& f) -> graphics::Surface* {
    auto* s = new graphics::Surface32;
    if (!s->LoadPng(f.data(), f.size())) std::abort();
    return s;
  };
  auto jpeg_surface = [](const std::string& f) {
    return graphics::LoadPictureSurface(Data(f), f.size());
  };
  auto tiff_surface = [](const std::string& f) {
    return graphics::LoadTiffSurface(Data(f), f.size());
  };
  const Figure figures[] = {
      {"JPEG", EncodeJpeg(rgb), JpegPlain, jpeg_surface},
      {"PNG", EncodePng(rgb), PngPlain, png_surface},
      {"TIFF uncompressed", EncodeTiff(rgb, COMPRESSION_NONE), TiffPlain, tiff_surface},
      {"TIFF LZW", EncodeTiff(rgb, COMPRESSION_LZW), TiffPlain, tiff_surface},
      {"TIFF deflate", EncodeTiff(rgb, COMPRESSION_ADOBE_DEFLATE), TiffPlain, tiff_surface},
  };
  std::printf(
      "Medians of %d paired rounds, %d x %d into a 32-bit surface against the plain "
      "decode:\n",
      kRounds, kWidth, kHeight);
  for (const Figure& f : figures) {
    f.plain(f.file);  // warm both
    Release(f.ours(f.file));
    const bench::Paired p = bench::TimePaired(
        kRounds, [] {}, [&] { Release(f.ours(f.file)); }, [&] { f.plain(f.file); });
    bench::PrintGoal(f.name, p, bench::Goal::kTimeAtMost, kGoal);
  }
  return 0;
}

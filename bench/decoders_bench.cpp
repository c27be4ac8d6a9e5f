// Decoding an 800 x 600 JPEG and PNG through the engine (decoder, packed
// DIB, 32-bit surface) against the same library's plain decode of the same
// bytes into an RGB buffer. The pictures are encoded in memory at start:
// smooth gradients with some noise, as photographs and drawn backgrounds
// have. The engine's forms should stay within 1.15x of the plain ones.
#include <benchmark/benchmark.h>
#include <png.h>

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/decoders/jpeg_decoder.h"
#include "graphics/decoders/png_decoder.h"
#include "graphics/decoders/surface_loader.h"

namespace {

using namespace vesqua;

constexpr int kWidth = 800, kHeight = 600;

std::vector<uint8_t> Picture() {
  std::vector<uint8_t> rgb(kWidth * kHeight * 3);
  uint32_t x32 = 12345;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      x32 ^= x32 << 13, x32 ^= x32 >> 17, x32 ^= x32 << 5;
      uint8_t* p = &rgb[(y * kWidth + x) * 3];
      const int noise = static_cast<int>(x32 & 7);
      p[0] = static_cast<uint8_t>((x * 255 / kWidth + noise) & 255);
      p[1] = static_cast<uint8_t>((y * 255 / kHeight + noise) & 255);
      p[2] = static_cast<uint8_t>(((x + y) / 6 + noise) & 255);
    }
  }
  return rgb;
}

std::string EncodeJpeg(const std::vector<uint8_t>& rgb) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = kWidth;
  c.image_height = kHeight;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 85, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(&rgb[c.next_scanline * kWidth * 3]);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::string bytes(reinterpret_cast<char*>(out), size);
  std::free(out);
  return bytes;
}

void AppendBytes(png_structp png, png_bytep data, size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}

std::string EncodePng(const std::vector<uint8_t>& rgb) {
  std::string bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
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

const std::string& Jpeg() {
  static const std::string bytes = EncodeJpeg(Picture());
  return bytes;
}
const std::string& Png() {
  static const std::string bytes = EncodePng(Picture());
  return bytes;
}

const uint8_t* Data(const std::string& s) {
  return reinterpret_cast<const uint8_t*>(s.data());
}

void JpegEngine(benchmark::State& state) {
  const std::string& file = Jpeg();
  for (auto _ : state) {
    graphics::Surface* s = graphics::LoadPictureSurface(Data(file), file.size());
    if (!s) state.SkipWithError("no picture");
    benchmark::DoNotOptimize(s);
    if (s) s->Release();
  }
}

void JpegEngineDib(benchmark::State& state) {
  const std::string& file = Jpeg();
  for (auto _ : state) {
    graphics::DibBlock dib = graphics::LoadJpegMemory(Data(file), file.size());
    benchmark::DoNotOptimize(dib.data());
  }
}

// libjpeg's own memory source, RGB rows into a fresh buffer.
void JpegPlain(benchmark::State& state) {
  const std::string& file = Jpeg();
  for (auto _ : state) {
    jpeg_decompress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_decompress(&c);
    jpeg_mem_src(&c, Data(file), file.size());
    jpeg_read_header(&c, TRUE);
    jpeg_start_decompress(&c);
    const size_t row = c.output_width * c.output_components;
    auto* out = static_cast<uint8_t*>(std::malloc(row * c.output_height));
    while (c.output_scanline < c.output_height) {
      JSAMPROW r = out + c.output_scanline * row;
      jpeg_read_scanlines(&c, &r, 1);
    }
    jpeg_finish_decompress(&c);
    jpeg_destroy_decompress(&c);
    benchmark::DoNotOptimize(out);
    std::free(out);
  }
}

void PngEngine(benchmark::State& state) {
  const std::string& file = Png();
  for (auto _ : state) {
    graphics::Surface* s =
        graphics::SurfaceFromDib(graphics::LoadPngMemory(Data(file), file.size()));
    if (!s) state.SkipWithError("no picture");
    benchmark::DoNotOptimize(s);
    if (s) s->Release();
  }
}

void PngEngineDib(benchmark::State& state) {
  const std::string& file = Png();
  for (auto _ : state) {
    graphics::DibBlock dib = graphics::LoadPngMemory(Data(file), file.size());
    benchmark::DoNotOptimize(dib.data());
  }
}

struct Cursor {
  const uint8_t* p;
  size_t left;
};

void ReadCursor(png_structp png, png_bytep out, size_t n) {
  auto* c = static_cast<Cursor*>(png_get_io_ptr(png));
  if (n > c->left) png_error(png, "short");
  std::memcpy(out, c->p, n);
  c->p += n;
  c->left -= n;
}

// libpng reading the same bytes: RGB rows into a fresh buffer.
void PngPlain(benchmark::State& state) {
  const std::string& file = Png();
  for (auto _ : state) {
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
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = out + y * row;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    benchmark::DoNotOptimize(out);
    std::free(rows);
    std::free(out);
  }
}

BENCHMARK(JpegPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(JpegEngineDib)->Unit(benchmark::kMillisecond);
BENCHMARK(JpegEngine)->Unit(benchmark::kMillisecond);
BENCHMARK(PngPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(PngEngineDib)->Unit(benchmark::kMillisecond);
BENCHMARK(PngEngine)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

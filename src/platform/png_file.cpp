// PNG writing through libpng into an atomically replaced file.
#include "platform/png_file.h"

#include <png.h>

#include "platform/host_file.h"

namespace vesqua::platform {
namespace {

void WriteToFile(png_structp png, png_bytep data, png_size_t length) {
  auto* writer = static_cast<AtomicFileWriter*>(png_get_io_ptr(png));
  writer->Write(data, length);  // a failed write makes Commit fail
}

void FlushNothing(png_structp) {}

// libpng reports errors by a long jump; nothing with a destructor may live
// in this frame between setjmp and the jump.
bool WriteRows(png_structp png, png_infop info, AtomicFileWriter* writer, int32_t width,
               int32_t height, PngPixels pixels, const uint8_t* rows, size_t stride) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, writer, WriteToFile, FlushNothing);
  png_set_IHDR(png, info, width, height, 8,
               pixels == PngPixels::kRgb ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int32_t y = 0; y < height; ++y) {
    png_write_row(png, const_cast<png_bytep>(rows + static_cast<size_t>(y) * stride));
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

bool WritePngFile(std::string_view path, int32_t width, int32_t height, PngPixels pixels,
                  const uint8_t* rows, size_t stride) {
  if (width <= 0 || height <= 0 || !rows) return false;
  AtomicFileWriter writer;
  if (!writer.Open(path)) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = info && WriteRows(png, info, &writer, width, height, pixels, rows, stride);
  png_destroy_write_struct(&png, info ? &info : nullptr);
  return ok && writer.Commit();
}

}  // namespace vesqua::platform

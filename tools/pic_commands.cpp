// "pic" commands: decode pictures through the engine's loaders.
#include <png.h>

#include <csetjmp>
#include <vector>

#include "base/archive/store.h"
#include "graphics/picture_loader.h"
#include "graphics/surface.h"
#include "platform/host_file.h"
#include "tool.h"

namespace vesqua::tool {
namespace {

void WriteToFile(png_structp png, png_bytep data, png_size_t length) {
  auto* writer = static_cast<platform::AtomicFileWriter*>(png_get_io_ptr(png));
  writer->Write(data, length);  // a failed write makes Commit fail
}

// The surface as 8-bit RGBA rows, top row first, alpha = 255 - T.
std::vector<uint8_t> RgbaRows(graphics::Surface& surface) {
  const int32_t width = surface.Bounds().right, height = surface.Bounds().bottom;
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  uint8_t* out = rgba.data();
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* p = surface.PixelAt(0, y);
    for (int32_t x = 0; x < width; ++x, p += 4, out += 4) {
      out[0] = p[2];
      out[1] = p[1];
      out[2] = p[0];
      out[3] = static_cast<uint8_t>(255 - p[3]);
    }
  }
  return rgba;
}

// Writes the surface as an 8-bit RGBA PNG at the engine path `path`.
bool SavePng(graphics::Surface& surface, const std::string& path) {
  platform::AtomicFileWriter writer;
  if (!writer.Open(path)) return false;
  std::vector<uint8_t> rgba = RgbaRows(surface);
  const int32_t width = surface.Bounds().right, height = surface.Bounds().bottom;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &writer, WriteToFile, nullptr);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int32_t y = 0; y < height; ++y)
    png_write_row(png, &rgba[static_cast<size_t>(y) * width * 4]);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return writer.Commit();
}

int Decode(const std::vector<std::string>& args) {
  const base::Ref<base::Archive> store = OpenStoreArgument(args[0]);
  if (!store) return 1;
  const std::string name = EngineText(args[1]);
  const base::Ref<graphics::Surface> surface = graphics::LoadPicture(store.get(), name.c_str());
  if (!surface) {
    PrintError("vesqua-tool: cannot decode picture '" + name + "'");
    return 1;
  }
  if (!SavePng(*surface, EngineText(args[2]))) {
    PrintError("vesqua-tool: cannot write '" + EngineText(args[2]) + "'");
    return 1;
  }
  return 0;
}

const Command kPicCommands[] = {
    {"pic", "decode", "STORE NAME OUT.png",
     "decodes the picture entry by its extension (.jpg, .tga, .tif, .bmp; .png and "
     "others by content) into a 32-bit surface and writes it as an RGBA PNG "
     "(alpha = 255 - the transparency byte)",
     3, 3, Decode},
};

}  // namespace

std::span<const Command> PicCommands() {
  return kPicCommands;
}

}  // namespace vesqua::tool

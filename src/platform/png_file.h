// Writing pictures as PNG files (frame captures, saved pictures, tools).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vesqua::platform {

enum class PngPixels : uint8_t {
  kRgb,   // three bytes a pixel: red, green, blue
  kRgba,  // four: red, green, blue, alpha
};

// Writes `height` rows of `width` pixels, top row first, rows `stride`
// bytes apart, as an 8-bit PNG at the engine path `path`. The file is
// replaced only when the whole picture was written; false on any failure.
bool WritePngFile(std::string_view path, int32_t width, int32_t height, PngPixels pixels,
                  const uint8_t* rows, size_t stride);

}  // namespace vesqua::platform

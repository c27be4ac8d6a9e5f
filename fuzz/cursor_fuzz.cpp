// Fuzz target: arbitrary bytes as a ".cur" or ".ani" cursor file, and the
// animation stepped through its images.
#include <cstddef>
#include <cstdint>

#include "platform/cursor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const vesqua::platform::Cursor cursor = vesqua::platform::Cursor::FromBytes(data, size);
  for (const auto& image : cursor.Images()) {
    if (image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) __builtin_trap();
  }
  for (uint32_t ms = 0; ms < 5000; ms += 97) {
    if (!cursor.IsArrow() && cursor.ImageAt(ms) >= cursor.Images().size()) __builtin_trap();
  }
  return 0;
}

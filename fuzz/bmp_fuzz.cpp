// Fuzz target: arbitrary bytes as a BMP file, as a packed DIB, and as a
// packed DIB whose rows lie in a separate buffer.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/surface32.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using vesqua::graphics::Surface32;
  {
    Surface32 surface;
    surface.LoadBmp(data, size);
  }
  if (size > 14) {
    const uint8_t* dib = data + 14;
    const size_t n = size - 14;
    Surface32 surface;
    surface.LoadDib(dib, n, nullptr, 0);
    // Exact-size copies, so that reading one byte past either part is caught.
    std::vector<uint8_t> head(dib, dib + n / 2), rows(dib + n / 2, dib + n);
    surface.LoadDib(head.data(), head.size(), rows.data(), rows.size());
  }
  return 0;
}

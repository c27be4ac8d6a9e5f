// Fuzz target: arbitrary bytes as TIFF files, decoded and converted to a
// surface, and loaded straight into a surface.
#include <vector>

#include "decoder_fuzz.h"
#include "graphics/decoders/surface_loader.h"
#include "graphics/decoders/tiff_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vesqua::fuzz::DecodeOnce(data, size, vesqua::graphics::LoadTiffMemory);
  const std::vector<uint8_t> copy(data, data + size);
  if (vesqua::graphics::Surface* s = vesqua::graphics::LoadTiffSurface(copy.data(), copy.size())) {
    s->Release();
  }
  return 0;
}

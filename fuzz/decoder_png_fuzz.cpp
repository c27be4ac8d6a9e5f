// Fuzz target: arbitrary bytes as PNG files, decoded and converted to a surface.
#include "decoder_fuzz.h"
#include "graphics/decoders/png_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return vesqua::fuzz::DecodeOnce(data, size, vesqua::graphics::LoadPngMemory);
}

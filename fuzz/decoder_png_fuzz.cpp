// Fuzz target: arbitrary bytes as PNG files, decoded and converted to a
// surface, and decoded straight into 32-bit rows.
#include <vector>

#include "decoder_fuzz.h"
#include "graphics/decoders/png_decoder.h"

namespace {

uint8_t* BeginRows(void* context, uint32_t width, uint32_t height, int64_t* stride) {
  auto* rows = static_cast<std::vector<uint8_t>*>(context);
  rows->assign(size_t{width} * 4 * height, 0);
  *stride = int64_t{width} * 4;
  return rows->data();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vesqua::fuzz::DecodeOnce(data, size, vesqua::graphics::LoadPngMemory);
  std::vector<uint8_t> copy(data, data + size), rows;
  vesqua::graphics::DecodePngRows(copy.data(), copy.size(), {BeginRows, &rows, true});
  return 0;
}

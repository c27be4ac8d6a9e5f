// Stand-in for the PNG decoder until the picture decoders arrive: no PNG
// decodes yet.
#include "graphics/png_decoder.h"

namespace vesqua::graphics {

std::vector<uint8_t> LoadPngMemory(const uint8_t* /*data*/, size_t /*size*/) {
  return {};
}

}  // namespace vesqua::graphics

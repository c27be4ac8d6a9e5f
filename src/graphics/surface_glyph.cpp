// Character drawing on surfaces. Stand-ins until text drawing arrives: they
// draw nothing and answer failure.
#include "graphics/surface32.h"

namespace vesqua::graphics {

int Surface::DrawChar(TextStyle* /*style*/, uint32_t /*character*/) {
  return 0;
}

int Surface32::DrawChar(TextStyle* /*style*/, uint32_t /*character*/) {
  return 0;
}

}  // namespace vesqua::graphics

// The 32-bit surface's blit, fill and transparency operations. Stand-ins
// until the raster operations arrive: they draw nothing and answer failure.
#include "graphics/surface32.h"

namespace vesqua::graphics {

int Surface32::BltAt(int32_t /*x*/, int32_t /*y*/, Surface* /*source*/, const SourceArea* /*area*/,
                     const base::Rect* /*clip*/, const BlitParams* /*params*/) {
  return 0;
}

int Surface32::Blt(int32_t /*x*/, int32_t /*y*/, Surface* /*source*/,
                   const base::Rect* /*source_rect*/, const base::Rect* /*clip*/,
                   const BlitParams* /*params*/) {
  return 0;
}

int Surface32::DrawQuad() {
  return 0;
}

int Surface32::DrawTriangle() {
  return 0;
}

void Surface32::FillRect(int32_t /*x*/, int32_t /*y*/, int32_t /*width*/, int32_t /*height*/,
                         uint32_t /*color*/, uint32_t /*alpha*/) {}

void Surface32::Fill(const base::Rect* /*rect*/, uint32_t /*color*/, uint32_t /*alpha*/) {}

void Surface32::SetAlphaRect(const base::Rect* /*rect*/, uint32_t /*alpha*/) {}

}  // namespace vesqua::graphics

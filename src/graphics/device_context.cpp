// Selecting pictures into a memory context.
#include "graphics/device_context.h"

#include "graphics/dib_image.h"

namespace vesqua::graphics {

bool DeviceContext::SelectBitmap(DibImage* image, DibImage** previous) {
  if (image && !image->Bits()) return false;
  if (previous) *previous = bitmap_;
  bitmap_ = image;
  return true;
}

}  // namespace vesqua::graphics

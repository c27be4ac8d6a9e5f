// The graphics core's process-wide state object.
#include "graphics/context.h"

namespace vesqua::graphics {

GraphicsContext& Context() {
  // Never destroyed, so late users at exit still find it.
  static GraphicsContext* context = new GraphicsContext;
  return *context;
}

}  // namespace vesqua::graphics

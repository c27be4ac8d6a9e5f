// The platform layer's process-wide state object.
#include "platform/context.h"

#include "platform/detail/font_library.h"

namespace vesqua::platform {

void PlatformContext::Reset() {
  fonts.reset();
}

PlatformContext& Context() {
  // Never destroyed, so late users at exit still find it.
  static PlatformContext* context = new PlatformContext;
  return *context;
}

}  // namespace vesqua::platform

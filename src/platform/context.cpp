// The platform layer's process-wide state object.
#include "platform/context.h"

#include "platform/detail/folder_cache.h"
#include "platform/detail/font_library.h"
#include "platform/detail/gui_state.h"

namespace vesqua::platform {

PlatformContext::PlatformContext() : folders(std::make_unique<detail::FolderCache>()) {}

PlatformContext::~PlatformContext() = default;

void PlatformContext::Reset() {
  fonts.reset();
  folders->Clear();
  std::lock_guard<std::recursive_mutex> lock(debug_mutex);
  debug_sink = nullptr;
  gui.reset();
  box_hooks = BoxHooks();
}

PlatformContext& Context() {
  // Never destroyed, so late users at exit still find it.
  static PlatformContext* context = new PlatformContext;
  return *context;
}

}  // namespace vesqua::platform

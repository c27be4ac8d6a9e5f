// Choosing the window backend by name.
#include "platform/window.h"

#include "platform/context.h"
#include "platform/detail/gui_state.h"
#include "platform/detail/null_window.h"
#include "platform/detail/sdl_window.h"

namespace vesqua::platform {

int32_t CreateWindow(std::string_view backend, const WindowParams& params,
                     std::unique_ptr<Window>* out) {
  // Emptied first, so every failure leaves null, and a window already held there is destroyed
  // before the new one is built.
  out->reset();
  if (backend == "null") {
    *out = detail::CreateNullWindow(params);
    return kDisplayOk;
  }
  if (backend != "sdl") return kDisplayNoVideo;
  auto window = std::make_unique<detail::SdlWindow>(params);
  // A constructor has no result to return, so ok() tells whether it worked; a failed window is
  // destroyed here and never reaches the caller.
  if (!window->ok()) return kDisplayNoVideo;
  *out = std::move(window);
  return kDisplayOk;
}

}  // namespace vesqua::platform

namespace vesqua::platform::detail {

GuiState& Gui() {
  // A reference to the context's own pointer, so the state made on first use is stored there and
  // later calls find it.
  std::shared_ptr<GuiState>& state = Context().gui;
  if (!state) state = std::make_shared<GuiState>();
  return *state;
}

}  // namespace vesqua::platform::detail

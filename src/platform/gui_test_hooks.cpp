// The GUI's test hooks for the layers above the platform.
#include "platform/gui_test_hooks.h"

#include <SDL.h>
#include <imgui.h>

#include <cfloat>
#include <memory>
#include <string>

#include "platform/detail/gui_fonts.h"
#include "platform/detail/window_test_hooks.h"
#include "platform/text_codec.h"

namespace vesqua::platform {

// Lets tests drive and measure the GUI: window events and frame callbacks go through the
// platform's detail hooks, key presses go straight into SDL's queue, and text is measured with the
// first font of the GUI's atlas.
bool QueueHostEvent(Window& window, const WindowEvent& event) {
  return detail::PushHostEvent(window, event);
}

bool QueueHostKey(int scancode) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
    e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
    // SDL answers 0 when an event filter drops the event, so only 1 counts as queued.
    if (SDL_PushEvent(&e) != 1) return false;
  }
  return true;
}

bool ObserveGuiFrames(Window& window, std::function<void(int frames)> each) {
  if (!each) return detail::ObserveFrames(window, nullptr);
  // Copies of the callback share this count; the first frame reports 1.
  auto frames = std::make_shared<int>(0);
  return detail::ObserveFrames(
      window,
      [each = std::move(each), frames](const std::vector<uint8_t>&, int, int) { each(++*frames); });
}

float GuiTextWidth(std::string_view cp932) {
  ImFont* font = detail::GuiFontAtlas()->Fonts[0];
  const std::string utf8 = Cp932ToUtf8(cp932);
  // FLT_MAX and 0 turn off the width limit and wrapping.
  return font->CalcTextSizeA(font->FontSize, FLT_MAX, 0, utf8.c_str(), utf8.c_str() + utf8.size())
      .x;
}

}  // namespace vesqua::platform

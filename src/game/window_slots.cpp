// The message-window slots and the render colour.
#include "game/window_slots.h"

#include "game/context.h"
#include "game/game_command.h"
#include "scene/text_renderer.h"

namespace vesqua::game {

// Looks up message windows in the game context, answering null for numbers outside the slots, and
// settles a command's slot number and render colour.
scene::MessageWindow* WindowAt(int n) {
  return n >= 0 && n < kWindowSlotCount ? Context().scene.windows[n] : nullptr;
}

scene::MessageWindow* CurrentWindow() {
  return WindowAt(Context().scene.current_window);
}

int WindowNumberParam(GameCommand& c, int fallback) {
  int32_t n = fallback;
  if (!c.GetParamInt("NUMBER", &n)) return fallback;
  if (n < 0 || n >= kWindowSlotCount) c.Fail("ウィンドウの限界個数を超えています。(number=%d)", n);
  return n;
}

uint32_t RenderColour(scene::TextRenderer& renderer) {
  const uint32_t c = renderer.GetColour();
  // Swaps the outer colour bytes, keeps green and drops the top byte: 0x00112233 becomes
  // 0x00332211.
  return ((c >> 16) & 0xFF) | ((c & 0xFF) << 16) | (c & 0xFF00);
}

}  // namespace vesqua::game

// The message-window slots as the message and window commands use them:
// numbers checked, the current window, and the render colour of a window's
// renderer.
#pragma once

#include <cstdint>

namespace vesqua::scene {
class MessageWindow;
class TextRenderer;
}  // namespace vesqua::scene

namespace vesqua::game {

class GameCommand;

// The window in slot n; null for an empty slot or a number outside 0..31.
scene::MessageWindow* WindowAt(int n);
// The current window: null when its slot is empty or the number (which
// WINDOW DEFAULT sets unchecked) lies outside 0..31.
scene::MessageWindow* CurrentWindow();

// The slot a command names: NUMBER when given (outside 0..31 raises
// "ウィンドウの限界個数を超えています。(number=%d)" at the command's
// line), else `fallback` (then unchecked: WindowAt refuses it). Answers the
// slot number.
int WindowNumberParam(GameCommand& c, int fallback);

// The renderer's text colour (0x00BBGGRR) as the render calls take it
// (0x00RRGGBB).
uint32_t RenderColour(scene::TextRenderer& renderer);

}  // namespace vesqua::game

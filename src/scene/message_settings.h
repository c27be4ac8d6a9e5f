// What the message ends and the click-wait icon outside any window take
// from the game: the skip pause, the voice bank's channel, the window layer
// and the screen size. The game fills it; tests set it.
#pragma once

#include <cstdint>

namespace vesqua::scene {

class GroupNode;

struct MessageSettings {
  // Milliseconds waited after a message a skip key cut short; 0 turns
  // skipping off (the MessageSkip option).
  uint32_t skip_pause = 0;
  // The streaming channel of the voice bank; -1 for none.
  int voice_channel = -1;
  // The layer that shows the icon of a message end outside any window (not
  // owned; whoever tears the layer down clears it); null shows no icon.
  GroupNode* window_layer = nullptr;
  // The screen size; the icon stands 32 pixels in from its bottom right.
  int32_t screen_width = 800;
  int32_t screen_height = 600;
};

}  // namespace vesqua::scene

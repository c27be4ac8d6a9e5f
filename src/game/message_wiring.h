// What the message windows and the text renderer take from the game: the
// skip pause, the voice bank's channel, the window layer and the screen
// size for the waits at a message's end, and the streaming channels the
// click waits watch.
#pragma once

#include <cstdint>

namespace vesqua::scene {
class GroupNode;
class MessageWindow;
class SoundChannels;
}  // namespace vesqua::scene

namespace vesqua::game {

// The game's streaming channels through its options (stateless; never
// destroyed).
scene::SoundChannels& GameChannels();

// The voice bank's streaming channel; -1 when the bank names none.
int VoiceBankChannel();

// For one wait: the scene's message settings filled from the options and
// the game's scene, and its sound queries pointed at GameChannels() unless
// something else (a test) answers them. The window layer is put back as
// it was when the scope ends, so no pointer into a torn-down scene stays.
class MessageSettingsScope {
 public:
  MessageSettingsScope();
  ~MessageSettingsScope();
  MessageSettingsScope(const MessageSettingsScope&) = delete;
  MessageSettingsScope& operator=(const MessageSettingsScope&) = delete;

 private:
  scene::GroupNode* saved_layer_;
};

// The end-of-message wait by `mode` in `window` (null: with the icon at the
// screen's bottom right); answers what scene::WaitMessageEnd answers.
uint32_t WaitMessageEnd(scene::MessageWindow* window, int mode);
// The click wait with icon `icon` outside any window, watching no voice;
// answers the input bits that ended it.
uint32_t WaitClickIcon(int icon);

}  // namespace vesqua::game

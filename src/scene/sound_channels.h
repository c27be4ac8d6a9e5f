// What the scene asks of the sound channels: whether one plays, and
// stopping it. The game points this at its streaming channels; the scene
// itself does not link the sound library.
#pragma once

namespace vesqua::scene {

class SoundChannels {
 public:
  virtual ~SoundChannels() = default;
  // True while the channel plays; false for a number that names none.
  virtual bool IsChannelActive(int channel) = 0;
  // Stops the channel; nothing for a number that names none.
  virtual void StopChannel(int channel) = 0;
};

}  // namespace vesqua::scene

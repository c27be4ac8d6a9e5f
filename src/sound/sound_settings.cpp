// From the settings to SoundInit's words.
#include "sound/sound_settings.h"

namespace vesqua::sound {

SoundInitParams MakeSoundInitParams(const SoundSettings& settings) {
  SoundInitParams p;
  p.enable = settings.sound_on ? 1 : 0;
  p.sample_rate = settings.sound_freq == 1 ? 22050 : settings.sound_freq == 2 ? 11025 : 44100;
  p.high_priority = settings.sound_priority > 0 ? 1 : 0;
  return p;
}

}  // namespace vesqua::sound

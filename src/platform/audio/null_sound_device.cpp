// Pulling frames from the null device.
#include "platform/audio/null_sound_device.h"

#include <cstring>

namespace vesqua::platform {

void NullSoundDevice::Render(void* out, uint32_t frames) {
  if (started_) {
    mixer().Render(out, frames);
    return;
  }
  WaveFormat f = OutputFormat();
  std::memset(out, f.bits_per_sample == 8 ? 0x80 : 0, size_t{frames} * f.block_align);
}

}  // namespace vesqua::platform

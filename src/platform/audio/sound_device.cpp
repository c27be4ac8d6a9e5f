// Choosing a sound device by name.
#include "platform/audio/sound_device.h"

#include "platform/audio/null_sound_device.h"
#include "platform/audio/sdl_sound_device.h"

namespace vesqua::platform {

std::unique_ptr<SoundDevice> CreateSoundDevice(std::string_view name) {
  if (name == "null") return CreateNullSoundDevice();
  if (name == "sdl") return CreateSdlSoundDevice();
  return nullptr;
}

}  // namespace vesqua::platform

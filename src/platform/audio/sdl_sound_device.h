// The SDL2 audio backend (private to the platform layer): SDL's callback
// pulls frames from the mixer, taking only the mixer's own lock.
#pragma once

#include <memory>

#include "platform/audio/sound_device.h"

namespace vesqua::platform {

// Opens SDL's audio (the driver SDL_AUDIODRIVER names, or SDL's choice) at
// 16-bit stereo 44100 Hz, paused; null when no driver or device opens.
std::unique_ptr<SoundDevice> CreateSdlSoundDevice();

}  // namespace vesqua::platform

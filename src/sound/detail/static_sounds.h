// The inner steps of the static sounds: filling and making a slot's buffer
// and the sound thread's pass over the slots and voices.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/audio/sound_device.h"

namespace vesqua::sound {

// Writes `count` bytes at offset 0 of the buffer; false after tracing
// "Could not fill sound buffer!\n" when the lock fails.
bool FillSoundBuffer(platform::SoundBuffer* buffer, const void* bytes, uint32_t count);
// A buffer holding the image's samples in its format, or none.
std::unique_ptr<platform::SoundBuffer> CreateStaticBuffer(const uint8_t* image, size_t size);
// The sound thread's pass over the slots and voices (under the sound lock):
// lost slot buffers are restored and refilled, voices that cannot report,
// are lost or have finished are released.
void RestoreStaticSounds();

}  // namespace vesqua::sound

// The sound device of a run, the 128 static sound slots (whole ".wav" files
// with a buffer each) and the 32 voices that play them. Every change to
// these tables happens under the sound lock; the calls here take it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/audio/sound_device.h"
#include "sound/sound_settings.h"

namespace vesqua::sound {

constexpr int kStaticSoundCount = 128;
constexpr int kVoiceCount = 32;

// Opens the device of the run and starts the sound thread. A second call
// shuts the first run down before. Answers 0 also when the game must run
// silent (sound off, no device); a device error after the device opened
// shows one message box, captioned "DirectSound", frees what was made and
// answers the code (the device stays disabled).
int32_t SoundInit(const SoundSettings& settings, const SoundHost& host = SoundHost());
// Stops the thread, frees the static sounds, releases the voices and any
// channel still attached, closes the device. Nothing without a device.
void SoundShutdown();
// 1 while a device is open.
int IsSoundEnabled();
// The settings of the run (the defaults before the first SoundInit).
const SoundSettings& GetSoundSettings();
// The run's clock (the host clock before the first SoundInit).
platform::Clock& SoundClock();
// The open device, or null; for hosts and tests that pull output from it.
platform::SoundDevice* GetSoundDevice();

// Keeps a copy of a ".wav" file in slot 0..127 (replacing the old one) and,
// with a device, makes its buffer (none when the file cannot be used).
// Other slots are ignored.
void StoreStaticSound(int slot, const void* bytes, size_t count);
// Plays a slot on a voice (-1: the first free one; a given voice is stopped
// first): rate 4096 the recorded speed (voices always play at the recorded
// rate), volume an attenuation -10000..0, pan -10000..10000, flags 1 loop.
// Answers the voice, or -1 (no device, no free voice, a slot without a
// buffer). Without the lock; PlayStaticSoundLocked takes it.
int PlayStaticSound(int voice, int slot, int rate, int32_t volume, int32_t pan, uint32_t flags);
int PlayStaticSoundLocked(int voice, int slot, int rate, int32_t volume, int32_t pan,
                          uint32_t flags);
// Stops the voice and frees its entry; -1 or an empty voice: nothing.
void StopVoice(int voice);
// 1 while the voice's buffer plays; 0 for -1, an empty voice or no device.
int IsVoicePlaying(int voice);

}  // namespace vesqua::sound

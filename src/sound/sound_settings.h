// What the sound system is started with: the settings-file values and the
// command line's -S (with their defaults), the seven words they become, and
// how the sound system meets the host (device, clock, thread, message box).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/audio/sound_device.h"
#include "platform/clock.h"

namespace vesqua::sound {

struct SoundSettings {
  bool sound_on = true;    // false with -S: the game runs silent
  int sound_freq = 0;      // SoundFreq: 0 44100, 1 22050, 2 11025 Hz (other values 44100)
  int sound_priority = 0;  // SoundPriority: > 0 runs the sound thread at the highest priority
  int stream_size = 4;     // StreamSize: seconds held in an Ogg Vorbis channel's buffer
  // Volumes in percent; kept for the game's options, not applied here.
  int main_volume = 100;
  int sound_volume = 50;
  int voice_volume = 50;
  int bgm_volume = 50;
};

// The seven words SoundInit works from, in order.
struct SoundInitParams {
  uint32_t enable = 1;           // 0: no device, every call does nothing
  uint32_t sample_rate = 44100;  // output rate in Hz
  uint32_t channels = 2;
  uint32_t bits_per_sample = 16;
  uint32_t cooperative_level = 2;  // priority level
  uint32_t high_priority = 0;      // non-zero: the sound thread's priority is the highest
  uint32_t music_player = 0;       // always 0: no music player is made
};

SoundInitParams MakeSoundInitParams(const SoundSettings& settings);

// Shows a message box (CP932 text and caption) and returns when it is
// closed. Called on the main thread, never while the sound lock is held.
using SoundMessageBox = std::function<void(const std::string& text, const std::string& caption)>;

struct SoundHost {
  std::string device = "sdl";  // a platform::CreateSoundDevice name
  // When set, opens the device in place of `device` (null: no device).
  std::function<std::unique_ptr<platform::SoundDevice>()> open_device;
  platform::Clock* clock = nullptr;  // the host clock when null; must outlive the run
  bool run_thread = true;            // false: the caller runs SoundThreadPass itself
  SoundMessageBox message_box;       // empty: the text goes to the debug output
};

}  // namespace vesqua::sound

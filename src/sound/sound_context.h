// The sound system's process-wide state in one object: the device, the
// static slots, the voices, the channels and the thread's state.
#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/audio/sound_device.h"
#include "platform/audio/thread_priority.h"
#include "platform/clock.h"
#include "sound/sound_channel.h"
#include "sound/sound_settings.h"
#include "sound/sound_system.h"

namespace vesqua::sound {

struct StaticSound {
  std::vector<uint8_t> image;  // the whole ".wav" file as stored
  std::unique_ptr<platform::SoundBuffer> buffer;
};

struct SoundThreadState {
  std::recursive_mutex lock;  // the sound lock
  int depth = 0;              // holds by the owner (touched only by it)
  std::atomic<std::thread::id> owner{};
  // Message boxes raised under the lock, shown when the owner leaves it.
  std::vector<std::pair<std::string, std::string>> pending_boxes;
  std::atomic<bool> stop{false};
  std::atomic<bool> ended{false};
  platform::AudioThreadPriority priority = platform::AudioThreadPriority::kAboveNormal;
  std::thread thread;
};

struct SoundContext {
  std::unique_ptr<platform::SoundDevice> device;
  std::unique_ptr<platform::SoundBuffer> primary;
  bool enabled = false;
  std::array<StaticSound, kStaticSoundCount> statics;
  std::array<std::unique_ptr<platform::SoundBuffer>, kVoiceCount> voices;
  std::array<SoundChannel, kChannelCount> channels;
  SoundThreadState thread;
  SoundSettings settings;
  SoundHost host;
  platform::Clock* clock = nullptr;  // the host clock when null
  uint32_t losses_seen = 0;          // the device's buffer losses restored so far

  // Back to the start state: the thread stopped, every slot, voice and
  // channel freed, the device closed, the settings and host the defaults.
  // On the main thread, outside the sound lock.
  void Reset();
};

// The one sound state (never destroyed, so a late unlock at exit is safe).
SoundContext& Context();

}  // namespace vesqua::sound

// Where a device's mixed frames go: a driver that pulls them on a thread of
// its own, and the device built on one, which keeps the play cursors moving
// on the clock while the driver's output is gone.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/audio/sound_device.h"
#include "platform/clock.h"

namespace vesqua::platform {

class AudioOutput {
 public:
  // Fills `frames` frames of the output format at `out`.
  using Pull = std::function<void(void* out, uint32_t frames)>;

  virtual ~AudioOutput() = default;
  // Opens the output in `format`, paused, to pull through `pull` once
  // started; false when no output opens.
  virtual bool Open(const WaveFormat& format, Pull pull) = 0;
  // Closes it; no pull runs once this returns.
  virtual void Close() = 0;
  virtual void Start() = 0;
  virtual void Stop() = 0;
  // Whether the open output went away (a device unplugged, a sound server
  // restarted): it pulls no more.
  virtual bool Lost() = 0;
};

// A device mixing into `output`. When the output is lost, the mixer runs
// on `clock` instead (silent: cursors move on and sounds end on time), and
// the output is opened again every `retry_ms`; the debug output says so.
// Null when the output does not open at first.
std::unique_ptr<SoundDevice> CreateOutputSoundDevice(std::unique_ptr<AudioOutput> output,
                                                     Clock& clock, uint32_t retry_ms = 2000);

}  // namespace vesqua::platform

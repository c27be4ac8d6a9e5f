// The device without output: it mixes like every device, and whoever holds
// it (a test, a deterministic run) pulls the mixed frames with Render.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/sound_device.h"

namespace vesqua::platform {

class NullSoundDevice : public virtual SoundDevice {
 public:
  // Renders `frames` frames in the output format (OutputFormat) into `out`
  // and moves the play cursors. While the primary buffer is stopped the
  // output is silence and nothing moves. Safe from any thread.
  virtual void Render(void* out, uint32_t frames) = 0;
  // The output format now in use.
  virtual WaveFormat OutputFormat() = 0;
  // Every secondary buffer becomes lost, as when a device takes the output
  // away; for tests of the restore paths.
  virtual void SimulateBufferLoss() = 0;
};

// A new null device (16-bit stereo 44100 Hz until the primary buffer says
// otherwise).
std::unique_ptr<NullSoundDevice> CreateNullSoundDevice();

}  // namespace vesqua::platform

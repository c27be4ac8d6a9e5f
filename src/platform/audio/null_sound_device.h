// The device without output: it mixes like every device, and whoever holds
// it (a test, a deterministic run) pulls the mixed frames with Render.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/audio/mixer_device.h"

namespace vesqua::platform {

class NullSoundDevice final : public MixerDevice {
 public:
  // Renders `frames` frames in the output format (OutputFormat) into `out`
  // and moves the play cursors. While the primary buffer is stopped the
  // output is silence and nothing moves. Safe from any thread.
  void Render(void* out, uint32_t frames);

  int32_t ChangeOutputFormat(const WaveFormat& format) override {
    SetMixerFormat(format);
    return kSoundOk;
  }
  void StartOutput() override { started_ = true; }
  void StopOutput() override { started_ = false; }

 private:
  std::atomic<bool> started_{false};
};

}  // namespace vesqua::platform

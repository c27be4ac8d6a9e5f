// The null device: the mixer, pulled by whoever holds the device.
#include "platform/audio/null_sound_device.h"

#include <atomic>
#include <cstring>

#include "platform/audio/detail/mixer_device.h"

namespace vesqua::platform {
namespace {

// Runs the mixer with no driver or thread behind it: time advances only by the frames a caller
// asks Render for, and the primary buffer's start and stop merely flip a flag that chooses between
// mixing and silence.
class NullDevice final : public MixerDevice, public NullSoundDevice {
 public:
  void Render(void* out, uint32_t frames) override {
    if (started_) {
      mixer().Render(out, frames);
      return;
    }
    WaveFormat f = OutputFormat();
    // The silent path fills the whole request, frames times block_align bytes, and leaves the
    // mixer untouched.
    std::memset(out, f.bits_per_sample == 8 ? 0x80 : 0, size_t{frames} * f.block_align);
  }
  WaveFormat OutputFormat() override { return MixerDevice::OutputFormat(); }
  void SimulateBufferLoss() override { MixerDevice::SimulateBufferLoss(); }

  int32_t ChangeOutputFormat(const WaveFormat& format) override {
    SetMixerFormat(format);
    return kSoundOk;
  }
  void StartOutput() override { started_ = true; }
  void StopOutput() override { started_ = false; }

 private:
  std::atomic<bool> started_{false};
};

}  // namespace

std::unique_ptr<NullSoundDevice> CreateNullSoundDevice() {
  return std::make_unique<NullDevice>();
}

}  // namespace vesqua::platform
